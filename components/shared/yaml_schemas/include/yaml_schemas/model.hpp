#pragma once
// Moved to yaml_schemas/models/model.hpp; this forward keeps older includes building.
#include "yaml_schemas/models/model.hpp"
