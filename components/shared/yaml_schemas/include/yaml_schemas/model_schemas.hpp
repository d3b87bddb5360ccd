#pragma once
// Moved to yaml_schemas/models/model_schemas.hpp; this forward keeps older includes building.
#include "yaml_schemas/models/model_schemas.hpp"
