// A private extension for the benchmarks: the YAML reader's own share of a typed read. It walks
// every node of a document through the cursor, the way a typed reader does (entries, keys in
// place, elements, scalar texts), and builds nothing, so that its time against libyaml's bare
// event parse is what the event window and the cursor cost, and a typed read's time past it is
// what building the records costs; its `events` makes the event window alone, read by nothing. Built
// beside the package and never installed.
#include "python_binding/module.hpp"
#include "yaml/read.hpp"

namespace {

namespace py = kvt::py;
namespace yaml = kvt::yaml;

yaml::Result<std::size_t> walk_node(yaml::Cursor& c) {
  KVT_TRY_ASSIGN(ev, c.peek());
  switch (ev->kind) {
    case yaml::EventKind::MappingStart:
      return c.map("a map", [](yaml::MapAccess& m) -> yaml::Result<std::size_t> {
        std::size_t nodes = 1;
        while (true) {
          KVT_TRY_ASSIGN(more, m.next());
          if (!more) return nodes;
          KVT_TRY_ASSIGN(key, m.key());
          (void)key;
          KVT_TRY_ASSIGN(inner, m.value(&walk_node));
          nodes += 1 + inner;
        }
      });
    case yaml::EventKind::SequenceStart:
      return c.seq("a sequence", [](yaml::SeqAccess& s) -> yaml::Result<std::size_t> {
        std::size_t nodes = 1;
        while (true) {
          KVT_TRY_ASSIGN(more, s.next());
          if (!more) return nodes;
          KVT_TRY_ASSIGN(inner, s.element(&walk_node));
          nodes += inner;
        }
      });
    default: {
      KVT_TRY_ASSIGN(text, c.read_str());
      (void)text;
      return std::size_t{1};
    }
  }
}

// walk(text): every node of the text's document visited through the cursor; the number of nodes.
py::Result<py::Ref> walk(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  auto nodes = yaml::read_document(*text, yaml::ReadOptions::models_file(), &walk_node);
  if (!nodes) return py::fail(py::value_error(nodes.error().text()));
  return py::Ref::steal(PyLong_FromSize_t(*nodes));
}

// events(text): every event of the text's first document made into the event window, nothing read:
// what the window itself costs past libyaml's bare parse. The number of events.
py::Result<py::Ref> events(const py::Args& args) {
  auto text = py::extract_str_view(args[0]);
  if (!text) return py::fail(std::move(text.error()));
  yaml::Loader loader(*text);
  std::optional<yaml::Document> doc = loader.next_document();
  std::size_t count = 0;
  if (doc) {
    while (doc->at(count) != nullptr) ++count;
    if (doc->error()) return py::fail(py::value_error(doc->error()->text()));
  }
  return py::Ref::steal(PyLong_FromSize_t(count));
}

py::Status body(PyObject* module) {
  KVT_TRY(py::register_function(module, py::function_def<"walk", "(text)", &walk>()));
  return py::register_function(module, py::function_def<"events", "(text)", &events>());
}

py::ModuleDefinition g_module{{PyModuleDef_HEAD_INIT, "_yaml_walk_bench", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                              &body};

}  // namespace

PyMODINIT_FUNC PyInit__yaml_walk_bench() { return py::module_entry(g_module); }
