#pragma once
// ContractContext and VerificationContext: what the code that verifies a data product's
// expectations and promises sees of its run.
#include "kvt_core/verification/contract_context.hpp"
#include "python_binding/class.hpp"

template <>
struct kvt::py::Binding<kvt::kvt_core::VerificationRecord> : kvt::py::Declared<kvt::kvt_core::VerificationRecord> {};
extern template struct kvt::py::Declared<kvt::kvt_core::VerificationRecord>;

template <>
struct kvt::py::Binding<kvt::kvt_core::ContractContextRecord> : kvt::py::Declared<kvt::kvt_core::ContractContextRecord> {};
extern template struct kvt::py::Declared<kvt::kvt_core::ContractContextRecord>;
