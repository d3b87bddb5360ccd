#pragma once
// Every file of the project includes CPython through this header so that the limited API
// (abi3, Python 3.11 floor) is always in force.
#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x030b0000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>
