/*
 * Evaluates small Python expressions that construct records, converts the resulting objects to C++
 * records and compares their YAML or dict text with literals. eval runs one expression in a fresh
 * globals dict filled by add_class; built and as_dict_repr extract a T from the result and write
 * it out. built also reads its YAML again and demands an equal record, so those rows check the
 * round trip as well as the spelling. The tests call the Python C API without starting an
 * interpreter, so one must already be running.
 */
#include <gtest/gtest.h>

#include "reading_regimes.hpp"
#include "records/py_io.hpp"
#include "yaml_schemas/common/py_opaque_config.hpp"
#include "yaml_schemas/common/py_service_reference.hpp"
#include "yaml_schemas/executors/py_executor.hpp"
#include "yaml_schemas/executors/py_named_executor.hpp"
#include "yaml_schemas/functions/py_rpc_output.hpp"
#include "yaml_schemas/functions/py_user_function.hpp"
#include "yaml_schemas/triggers/py_triggers.hpp"

// Records built by the Python constructors, seen through their written forms (YAML and dict), and
// read back from YAML into equal records.
namespace {

using namespace kvt;
using namespace kvt::yaml_schemas;

// Publishes the class under the name its binding declares, so the expressions must spell that
// name. The dict takes its own reference to the type.
template <class T>
void add_class(PyObject* globals) {
  auto type = py::type_of<T>();
  // ASSERT_TRUE returns from this helper alone, which is why it must return void; eval carries on
  // and an expression using the class then raises a NameError.
  ASSERT_TRUE(type);
  PyDict_SetItemString(globals, py::Binding<T>::def().name.c_str(), reinterpret_cast<PyObject*>(*type));
}

py::Ref eval(const char* code) {
  py::Ref globals = py::Ref::steal(PyDict_New());
  // PyEval_GetBuiltins gives a borrowed reference and the dict adds its own, so nothing is
  // released here.
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  // Names in an expression resolve through this dict, enum classes such as DataTriggerTypes
  // included. A new test that uses another class has to add it here.
  add_class<OpaqueConfig>(globals.get());
  add_class<ServiceReference>(globals.get());
  add_class<Executor>(globals.get());
  add_class<SensorConfiguration>(globals.get());
  add_class<SimpleSensorConfiguration>(globals.get());
  add_class<SimpleSensorConfigurationWhen>(globals.get());
  add_class<ExpressionSensorConfiguration>(globals.get());
  add_class<NamedExecutor>(globals.get());
  add_class<OrchestrationConfig>(globals.get());
  add_class<UserFunction>(globals.get());
  add_class<UserFunctionCompute>(globals.get());
  add_class<RpcOutput>(globals.get());
  add_class<RpcOutputPort>(globals.get());
  add_class<RpcFunction>(globals.get());
  add_class<RpcFunctionPromises>(globals.get());
  add_class<ScheduledTrigger>(globals.get());
  add_class<ScheduledTriggerMetadata>(globals.get());
  add_class<DataTrigger>(globals.get());
  add_class<DataTriggerMetadata>(globals.get());
  add_class<DataTriggerTypes>(globals.get());
  add_class<GlobalTrigger>(globals.get());
  add_class<UniqueTrigger>(globals.get());
  // Py_eval_input accepts a single expression and makes the evaluation yield its value; statements
  // such as assignments do not compile in this mode.
  py::Ref compiled = py::Ref::steal(Py_CompileString(code, "<test>", Py_eval_input));
  py::Ref r = py::Ref::steal(PyEval_EvalCode(compiled.get(), globals.get(), globals.get()));
  // PyErr_Print also clears the pending exception, so it does not leak into the next API call. The
  // caller receives an empty Ref.
  if (!r) PyErr_Print();
  return r;
}

// The written YAML of the record a Python expression builds; the text reads back equal.
template <class T>
std::string built(const char* code) {
  py::Ref obj = eval(code);
  // Failures are returned as marker texts because the function yields a string; they then show up
  // as a mismatch in the caller's EXPECT_EQ.
  if (!obj) return "<raised>";
  auto value = py::Convert<T>::extract(obj.get());
  if (!value) return "<not a " + py::Binding<T>::def().name + ">";
  std::string text = regimes::written(*value);
  auto back = records::read_yaml<T>(text);
  EXPECT_TRUE(back) << text;
  // EXPECT_TRUE does not leave the function, so the result is tested again before it is
  // dereferenced.
  if (back) {
    EXPECT_TRUE(*back == *value) << text;
  }
  return text;
}

// The dict form (what Manifest.to_dict shows of the record).
template <class T>
std::string as_dict_repr(const char* code) {
  py::Ref obj = eval(code);
  auto value = py::Convert<T>::extract(obj.get());
  if (!value) return "<not converted>";
  auto dict = records::to_py(*value);
  if (!dict) return "<to_py failed>";
  // The repr exposes key order as well as values, since Python dicts keep insertion order.
  py::Ref text = py::Ref::steal(PyObject_Repr(dict->get()));
  // The UTF-8 buffer belongs to the text object; building the returned std::string copies it
  // before text is released.
  return PyUnicode_AsUTF8AndSize(text.get(), nullptr);
}

TEST(PythonBuilt, Executors) {
  EXPECT_EQ(built<Executor>("Executor(OpaqueConfig([]), 'k8s')"), "driver: k8s\n");
  // An empty string counts as a value and is written as `''`, whereas the empty config of the row
  // above is left out. Secrets keep the order given, b before a.
  EXPECT_EQ(built<Executor>("Executor(OpaqueConfig([('k', [1, None])]), '', SensorConfiguration("
                            "ExpressionSensorConfiguration('a > 1'), SimpleSensorConfiguration(False, "
                            "SimpleSensorConfigurationWhen.Any)), '', [ServiceReference('b'), ServiceReference('a')])"),
            "config:\n  k:\n  - 1\n  - null\ndriver: ''\nsensor:\n  expression:\n    when: a > 1\n  simple:\n"
            "    startup: false\n    when: any\nservice: ''\nsecrets:\n- b\n- a\n");
  // A sensor holding neither kind is still present and is written as `{}`.
  EXPECT_EQ(built<Executor>("Executor(OpaqueConfig([]), 'd', SensorConfiguration(None, None))"),
            "driver: d\nsensor: {}\n");
  EXPECT_EQ(built<NamedExecutor>("NamedExecutor('a', [], Executor(OpaqueConfig([]), 'd'))"),
            "name: a\nmodels: []\nexecutor:\n  driver: d\n");
  EXPECT_EQ(built<OrchestrationConfig>("OrchestrationConfig()"), "{}\n");
  // Zero is a set value and is written, unlike the unset fields of the empty config above.
  EXPECT_EQ(built<OrchestrationConfig>("OrchestrationConfig(0, 'fail-fast', 300)"),
            "max-parallelism: 0\nfailure-mode: fail-fast\npromise-verification-timeout-secs: 300\n");
  EXPECT_EQ(as_dict_repr<OrchestrationConfig>("OrchestrationConfig(failure_mode='continue')"),
            "{'failure-mode': 'continue'}");
}

TEST(PythonBuilt, Functions) {
  EXPECT_EQ(built<UserFunction>("UserFunction('p', 's')"), "name: p\nsource: s\n");
  EXPECT_EQ(built<UserFunction>("UserFunction('p', 's', ['a'], UserFunctionCompute('k8s', 'svc'))"),
            "name: p\nsource: s\nlifecycle:\n- a\ncompute:\n  driver: k8s\n  service: svc\n");
  EXPECT_EQ(built<RpcOutput>("RpcOutput({}, {})"), "{}\n");
  // Ports keep the insertion order of the Python dict, b before a, rather than being sorted. A
  // promises record without contracts stays visible as `{}`.
  EXPECT_EQ(built<RpcOutput>("RpcOutput({'b': RpcOutputPort(None, 's'), 'a': RpcOutputPort(OpaqueConfig([('x', 1)]), "
                             "'t')}, {'f': RpcFunction(None, 'A', 'B', RpcFunctionPromises([]))})"),
            "ports:\n  b:\n    service: s\n  a:\n    config:\n      x: 1\n    service: t\nfunctions:\n  f:\n"
            "    request-model: A\n    response-model: B\n    promises: {}\n");
  // Contracts may come as a tuple; the dict form shows them as a list.
  EXPECT_EQ(as_dict_repr<RpcOutput>("RpcOutput({}, {'f': RpcFunction('d', 'A', 'B', RpcFunctionPromises(('c',)))})"),
            "{'functions': {'f': {'description': 'd', 'request-model': 'A', 'response-model': 'B', "
            "'promises': {'contracts': ['c']}}}}");
}

TEST(PythonBuilt, Triggers) {
  // The quotes keep `'5'` a string when read back. Extra entries are written beside `name`, not
  // under a key of their own.
  EXPECT_EQ(built<ScheduledTrigger>("ScheduledTrigger('5', ScheduledTriggerMetadata('n', {'owner': 'o', 'p': '5'}))"),
            "cronSchedule: '5'\nmetadata:\n  name: 'n'\n  owner: o\n  p: '5'\n");
  EXPECT_EQ(built<ScheduledTrigger>("ScheduledTrigger('c', ScheduledTriggerMetadata(None, {}))"),
            "cronSchedule: c\nmetadata: {}\n");
  // The constructor takes the service before the metadata, but the written form puts the metadata
  // first.
  EXPECT_EQ(built<DataTrigger>("DataTrigger(OpaqueConfig([]), DataTriggerTypes.DataChanged, ServiceReference('s'), "
                               "DataTriggerMetadata(None, {'k': 'v'}))"),
            "kind: data-changed\nmetadata:\n  k: v\nservice: s\n");
  // The clone replaces the value 1 at its existing position, so target-table still precedes z.
  EXPECT_EQ(built<DataTrigger>("UniqueTrigger(DataTrigger(OpaqueConfig([('target-table', 1), ('z', 2)]), "
                               "DataTriggerTypes.DataChanged, ServiceReference('s'), None)).trigger"
                               ".clone_with_new_target_table('t2')"),
            "config:\n  target-table: t2\n  z: 2\nkind: data-changed\nservice: s\n");
  EXPECT_EQ(built<GlobalTrigger>("GlobalTrigger(ScheduledTrigger('c', None))"), "cronSchedule: c\n");
  // The declared name wins over an extra entry of the same name, which is left out.
  py::Ref meta = eval("ScheduledTrigger('c', ScheduledTriggerMetadata('declared', {'name': 'extra', 'k': 'v'}))");
  // This case does not go through built: the dropped entry would make the record read back differ
  // from the one constructed.
  auto trigger = py::Convert<ScheduledTrigger>::extract(meta.get());
  ASSERT_TRUE(trigger);
  EXPECT_EQ(regimes::written(*trigger), "cronSchedule: c\nmetadata:\n  name: declared\n  k: v\n");
  EXPECT_EQ(as_dict_repr<ScheduledTrigger>(
                "ScheduledTrigger('c', ScheduledTriggerMetadata('declared', {'name': 'extra', 'k': 'v'}))"),
            "{'cronSchedule': 'c', 'metadata': {'name': 'declared', 'k': 'v'}}");
}

}  // namespace
