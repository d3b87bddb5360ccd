/*
 * Binds a tag and its key to Python as two separate classes, although SemanticTag stores its key
 * as a plain std::string, not a SemanticTagKey.
 */
#pragma once
#include "python_binding/class.hpp"
#include "yaml_schemas/relationships/semantic_tags.hpp"

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SemanticTagKey> : kvt::py::Declared<kvt::yaml_schemas::SemanticTagKey> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SemanticTagKey>;

template <>
struct kvt::py::Binding<kvt::yaml_schemas::SemanticTag> : kvt::py::Declared<kvt::yaml_schemas::SemanticTag> {};
extern template struct kvt::py::Declared<kvt::yaml_schemas::SemanticTag>;
