/* A private extension for the benchmarks: libyaml's bare event parse, written in C, as the physical
 * reference for the YAML readers. Every event of the text is produced and freed and nothing else is
 * done: no Python object per event (as PyYAML's yaml.parse makes), no tree. Built beside the
 * package and never installed. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <yaml.h>

/* events(text) -> the number of events; raises ValueError on a syntax error. */
static PyObject* events(PyObject* self, PyObject* text) {
  (void)self;
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text, &size);
  if (data == NULL) return NULL;
  yaml_parser_t parser;
  if (!yaml_parser_initialize(&parser)) return PyErr_NoMemory();
  yaml_parser_set_input_string(&parser, (const unsigned char*)data, (size_t)size);
  long count = 0;
  int done = 0;
  while (!done) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      PyErr_SetString(PyExc_ValueError, parser.problem ? parser.problem : "YAML syntax error");
      yaml_parser_delete(&parser);
      return NULL;
    }
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
    ++count;
  }
  yaml_parser_delete(&parser);
  return PyLong_FromLong(count);
}

static PyMethodDef methods[] = {
    {"events", events, METH_O, "events(text): libyaml's event parse of the text; the event count."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {PyModuleDef_HEAD_INIT, "_libyaml_bench", NULL, 0, methods, NULL, NULL, NULL, NULL};

PyMODINIT_FUNC PyInit__libyaml_bench(void) { return PyModule_Create(&module); }
