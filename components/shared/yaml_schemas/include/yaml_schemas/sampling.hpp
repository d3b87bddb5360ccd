#pragma once
// Moved to yaml_schemas/models/sampling.hpp; this forward keeps older includes building.
#include "yaml_schemas/models/sampling.hpp"
