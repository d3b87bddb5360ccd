#pragma once
// Moved to yaml_schemas/models/py_field.hpp; this forward keeps older includes building.
#include "yaml_schemas/models/py_field.hpp"
