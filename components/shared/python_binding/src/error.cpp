/*
 * Carries Python exceptions through C++ code as PythonError values. An error starts either as a
 * class with a message, whose exception object is made only when needed, or as a pending exception
 * that fetch takes from the interpreter. into_value, restore and debug consume the error: the
 * first yields the exception object, the second makes it pending again, the third renders it as
 * text. The helpers further down build errors of particular classes.
 */
#include "python_binding/error.hpp"

namespace kvt::python_binding {

PythonError::PythonError(PyObject* type, std::string message)
    : type_(Ref::borrow(type)), message_(std::move(message)) {}

namespace {

PyObject* exception_class_of(Failure::Kind kind) {
  switch (kind) {
    case Failure::Kind::value_error: return PyExc_ValueError;
    case Failure::Kind::type_error: return PyExc_TypeError;
    case Failure::Kind::runtime_error: return PyExc_RuntimeError;
    case Failure::Kind::file_not_found_error: return PyExc_FileNotFoundError;
    case Failure::Kind::exception: break;
  }
  return PyExc_Exception;
}

}  // namespace

PythonError::PythonError(Failure failure)
    : type_(Ref::borrow(exception_class_of(failure.kind))), message_(std::move(failure.text)) {}

PythonError::~PythonError() = default;

PythonError PythonError::fetch() {
  PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
  PyErr_Fetch(&type, &value, &tb);
  // With nothing pending the caller still gets an error, a SystemError, never an empty one.
  if (type == nullptr) {
    Py_XDECREF(value);
    Py_XDECREF(tb);
    return PythonError(PyExc_SystemError, "attempted to fetch exception but none was set");
  }
  // PyErr_Fetch may hand over a value that is not yet an instance of the class. Normalizing makes
  // it one, and setting the traceback on it lets the traceback travel with the value when
  // into_value returns that alone.
  PyErr_NormalizeException(&type, &value, &tb);
  if (tb != nullptr && value != nullptr) PyException_SetTraceback(value, tb);
  PythonError e;
  e.type_ = Ref::steal(type);
  e.value_ = Ref::steal(value);
  e.traceback_ = Ref::steal(tb);
  return e;
}

// Turns class and message into an exception object, once; a later call changes nothing. If the
// constructor raises, this error becomes the one it raised, class included, so type_ can differ
// afterwards.
void PythonError::make_value() {
  if (value_) return;
  Ref text = Ref::steal(PyUnicode_FromStringAndSize(message_.data(), static_cast<Py_ssize_t>(message_.size())));
  if (text) value_ = Ref::steal(PyObject_CallFunctionObjArgs(type_.get(), text.get(), nullptr));
  if (value_) return;
  // Making the exception failed: carry that failure instead.
  PythonError failed = fetch();
  type_ = std::move(failed.type_);
  value_ = std::move(failed.value_);
  traceback_ = std::move(failed.traceback_);
}

Ref PythonError::into_value() && {
  make_value();
  // The cause is converted the same way, so a chain of causes is built recursively. It can be
  // attached only now, because `__cause__` lives on the exception object.
  if (cause_ && value_) {
    Ref cause = std::move(*cause_).into_value();
    PyException_SetCause(value_.get(), cause.release());  // steals
    cause_.reset();
  }
  return std::move(value_);
}

void PythonError::restore() && {
  // With neither an object nor a cause to keep, class and text are enough for the interpreter to
  // make the exception itself.
  if (!value_ && !cause_) {
    Ref text = Ref::steal(PyUnicode_FromStringAndSize(message_.data(), static_cast<Py_ssize_t>(message_.size())));
    if (!text) return;  // the failure to make the text is now the pending error
    PyErr_SetObject(type_.get(), text.get());
    return;
  }
  // Taken out first, since into_value consumes the error and returns only the value.
  Ref tb = std::move(traceback_);
  Ref type = type_;
  Ref value = std::move(*this).into_value();
  if (!value) return;
  // The class is read from the object, which may not match the original type_ if making the value
  // failed. Py_TYPE gives a borrowed reference and PyErr_Restore steals all three, hence the extra
  // reference.
  PyObject* t = reinterpret_cast<PyObject*>(Py_TYPE(value.get()));
  Py_INCREF(t);
  PyErr_Restore(t, value.release(), tb.release());
}

// Tests the class alone, so an error can be sorted without making its exception object.
bool PythonError::is_instance_of(PyObject* type) const {
  return PyObject_IsSubclass(type_.get(), type) == 1;
}

std::string PythonError::text() const {
  // An error whose object is not made yet answers with its message; otherwise str() of the object
  // is used, and a failing str() gives an empty string.
  if (!value_) return message_;
  Ref s = Ref::steal(PyObject_Str(value_.get()));
  if (!s) {
    PyErr_Clear();
    return {};
  }
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(s.get(), &n);
  if (p == nullptr) {
    PyErr_Clear();
    return {};
  }
  return std::string(p, static_cast<size_t>(n));
}

namespace {

std::string repr_of(PyObject* obj) {
  if (obj == nullptr) return "None";
  Ref r = Ref::steal(PyObject_Repr(obj));
  Py_ssize_t n = 0;
  const char* p = r ? PyUnicode_AsUTF8AndSize(r.get(), &n) : nullptr;
  if (p == nullptr) {
    PyErr_Clear();
    return "<unprintable>";
  }
  return std::string(p, static_cast<size_t>(n));
}

}  // namespace

std::string PythonError::debug() && {
  // Copied before into_value consumes the error.
  Ref traceback = traceback_;
  Ref value = std::move(*this).into_value();
  PyObject* type = value ? reinterpret_cast<PyObject*>(Py_TYPE(value.get())) : type_.get();
  std::string out = "PyErr { type: " + repr_of(type) + ", value: " + repr_of(value.get()) + ", traceback: ";
  out += traceback ? "Some(" + repr_of(traceback.get()) + ")" : std::string("None");
  out += " }";
  return out;
}

// Makes the exception object but leaves the error usable. A ValueError with message "bad" gives
// "ValueError: bad"; a class name or str() that cannot be read is replaced by a placeholder and
// its own error cleared.
std::string PythonError::text_naming_class() & {
  make_value();
  if (!value_) return "<unknown>: <exception str() failed>";
  std::string out;
  Ref name = Ref::steal(PyType_GetQualName(Py_TYPE(value_.get())));
  const char* p = name ? PyUnicode_AsUTF8AndSize(name.get(), nullptr) : nullptr;
  if (p == nullptr) {
    PyErr_Clear();
    out = "<unknown>";
  } else {
    out = p;
  }
  out.append(": ");
  Ref text = Ref::steal(PyObject_Str(value_.get()));
  Py_ssize_t n = 0;
  const char* t = text ? PyUnicode_AsUTF8AndSize(text.get(), &n) : nullptr;
  if (t == nullptr) {
    PyErr_Clear();
    out.append("<exception str() failed>");
  } else {
    out.append(t, static_cast<size_t>(n));
  }
  return out;
}

PythonError PythonError::with_cause(PythonError cause) && {
  cause_ = std::make_unique<PythonError>(std::move(cause));
  return std::move(*this);
}

Failure naming_class(PythonError error) { return Failure::exception(error.text_naming_class()); }
Failure in_debug_form(PythonError error) { return Failure::exception(std::move(error).debug()); }

PythonError exception_from_message(std::string message) { return PythonError(PyExc_Exception, std::move(message)); }
PythonError type_error(std::string message) { return PythonError(PyExc_TypeError, std::move(message)); }
PythonError value_error(std::string message) { return PythonError(PyExc_ValueError, std::move(message)); }
PythonError runtime_error(std::string message) { return PythonError(PyExc_RuntimeError, std::move(message)); }
PythonError attribute_error(std::string message) { return PythonError(PyExc_AttributeError, std::move(message)); }
PythonError overflow_error(std::string message) { return PythonError(PyExc_OverflowError, std::move(message)); }
PythonError import_error(std::string message) { return PythonError(PyExc_ImportError, std::move(message)); }

PyObject* panic_exception_type() {
  // Created on the first call and kept, so each panic shares one class that Python code can catch.
  static PyObject* type = PyErr_NewExceptionWithDoc(
      "kvt.core.PanicException",
      "An internal failure of kvt.core. It derives from BaseException so that `except Exception` "
      "does not swallow it.",
      PyExc_BaseException, nullptr);
  return type != nullptr ? type : PyExc_SystemError;
}

PythonError panic(std::string message) { return PythonError(panic_exception_type(), std::move(message)); }

PythonError argument_error(std::string_view name, PythonError error) {
  // Only TypeErrors get the argument's name; an OverflowError, say, passes unchanged. An int given
  // for a string parameter `path` reads "argument 'path': 'int' object cannot be converted to
  // 'PyString'".
  if (!error.is_instance_of(PyExc_TypeError)) return error;
  std::string text = "argument '";
  text.append(name);
  text.append("': ");
  text.append(error.text());
  // The first error stays reachable as __cause__, with its own traceback.
  return PythonError(PyExc_TypeError, std::move(text)).with_cause(std::move(error));
}

Result<Ref> make_str(std::string_view text) {
  PyObject* s = PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
  if (s == nullptr) return fail_fetched();
  return Ref::steal(s);
}

}  // namespace kvt::python_binding
