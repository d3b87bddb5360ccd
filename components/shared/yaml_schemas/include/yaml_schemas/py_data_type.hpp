#pragma once
// Moved to yaml_schemas/data_types/py_data_type.hpp; this forward keeps older includes building.
#include "yaml_schemas/data_types/py_data_type.hpp"
