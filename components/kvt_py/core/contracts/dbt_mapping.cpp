/*
 * Loads a YAML mapping of domains, subdomains, data products and model paths into nested ordered
 * maps, then rebuilds it as nested Python dicts. The record schemas drive the parse, except at the
 * subdomain level, which is read by hand because a null key there must be told apart from a string
 * key. Products under a null key travel in their own optional field and become the `None` key
 * again in Python. Conversion to Python starts only once the whole file has been read and parsed.
 */
#include "contracts/dbt_mapping.hpp"

#include "files/whole_file.hpp"
#include "python_binding/function.hpp"
#include "python_binding/module.hpp"
#include "records/py_io.hpp"
#include "records/python_class.hpp"
#include "result/try.hpp"

namespace kvt::records {

using kvt_py::contracts::DataProductModels;
using kvt_py::contracts::Subdomains;

namespace {

// Whether the key at the read position is a null word (an alias stands for the node it names).
yaml::Result<bool> next_key_is_null(yaml::Cursor& c) {
  // Peeks without consuming, since the caller still has to read this same key as a string
  // afterwards.
  KVT_TRY_ASSIGN(ev, c.peek());
  const yaml::Event* e = ev;
  // The alias is followed for this test only; the cursor itself stays on the alias.
  if (e->kind == yaml::EventKind::Alias) e = &c.document().anchored(*e);
  if (e->kind == yaml::EventKind::Void) return true;
  // Quoting decides: `null` written plain can be a null key, while `"null"` has another style and
  // stays an ordinary name.
  if (e->kind != yaml::EventKind::Scalar || e->style != yaml::ScalarStyle::Plain) return false;
  std::string_view text = c.document().text(*e);
  return text.empty() || yaml::is_null_word(text);
}

}  // namespace

yaml::Result<Subdomains> Schema<Subdomains>::read(yaml::Cursor& c) {
  return c.map("a map", [](yaml::MapAccess& m) -> yaml::Result<Subdomains> {
    Subdomains out;
    while (true) {
      KVT_TRY_ASSIGN(more, m.next());
      if (!more) return out;
      // Has to run before the key is taken: as a string, a plain `null` and a quoted `"null"`
      // would look the same.
      KVT_TRY_ASSIGN(unnamed, next_key_is_null(m.cursor()));
      KVT_TRY_ASSIGN(key, m.key("a string"));
      std::string name(key);
      KVT_TRY_ASSIGN(products, m.value([](yaml::Cursor& v) { return Schema<DataProductModels>::read(v); }));
      // With the keys `~`, `"null"` and `null` in one domain, the third replaces the products of
      // the first in `unnamed`, and `named` holds one entry called "null".
      if (unnamed) {
        out.unnamed = std::move(products);
      } else {
        out.named.insert_or_assign(std::move(name), std::move(products));
      }
    }
  });
}

}  // namespace kvt::records

namespace kvt::kvt_py::contracts {

std::expected<DbtMapping, DbtFileError> load_dbt_mapping(const std::string& path) {
  auto text = files::read_utf8_file(path);
  if (!text)
    return std::unexpected(
        DbtFileError{DbtFileError::Kind::Unreadable, "Error: Mapping file path '" + path + "' not found: " + files::failure_text(text.error())});
  auto mapping = records::read_yaml<DbtMapping>(*text);
  if (!mapping)
    return std::unexpected(DbtFileError{DbtFileError::Kind::Invalid, "Error: Unable to load the mapping file '" + path +
                                                                         "' due to incorrect YAML formatting: " +
                                                                         mapping.error().text()});
  return std::move(*mapping);
}

namespace {

py::Result<py::Ref> subdomains_into_py(const Subdomains& subdomains) {
  auto dict = py::Convert<records::OrderedMap<DataProductModels>>::to_python(subdomains.named);
  if (!dict) return dict;
  // Tests whether a null key was present, not whether it held products, so an empty map under a
  // null key still gives a `None` entry.
  if (subdomains.unnamed) {
    auto products = py::Convert<DataProductModels>::to_python(*subdomains.unnamed);
    if (!products) return products;
    // PyDict_SetItem takes its own references, so `products` still releases its own at the end of
    // the block.
    if (PyDict_SetItem(dict->get(), Py_None, products->get()) < 0) return py::fail_fetched();
  }
  return dict;
}

py::Result<py::Ref> mapping_into_py(const DbtMapping& mapping) {
  py::Ref dict = py::Ref::steal(PyDict_New());
  if (!dict) return py::fail_fetched();
  for (const auto& [domain, subdomains] : mapping) {
    KVT_TRY_ASSIGN(key, py::make_str(domain));
    auto value = subdomains_into_py(subdomains);
    if (!value) return value;
    if (PyDict_SetItem(dict.get(), key.get(), value->get()) < 0) return py::fail_fetched();
  }
  return dict;
}

py::Result<py::Ref> load_dbt_mapping_file(const std::string& path) {
  KVT_TRY_ASSIGN(mapping, load_dbt_mapping(path));
  return mapping_into_py(mapping);
}

}  // namespace

PyMethodDef& load_dbt_mapping_file_def() {
  return py::function<"load_dbt_mapping_file", &load_dbt_mapping_file,
                          "Load a DBT mapping file from the given path.\n\n"
                          "The mapping file maps DBT models to data products with the structure:\n"
                          "domain -> subdomain (or null) -> data-product-name -> [model paths]">(py::arg("path"));
}

}  // namespace kvt::kvt_py::contracts
