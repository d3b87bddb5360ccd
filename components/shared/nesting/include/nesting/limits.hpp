#pragma once
// Every nesting limit of the project, by name, and the one guard that spends them. Each reader of
// untrusted input stops at its limit with "recursion limit exceeded" instead of exhausting the
// stack; the values are the ones each format's readers have always used.
namespace kvt::nesting {

inline constexpr int kYamlDocument = 128;        // mappings and sequences in one YAML document
inline constexpr int kYamlParse = 256;           // where parsing stops, well past what readers keep
inline constexpr int kJsonText = 128;             // arrays and objects kept from JSON text
inline constexpr int kPythonValue = 128;          // containers in a Python value read as a record
inline constexpr int kOpaqueConfigValue = 128;    // containers in a free-form configuration value
inline constexpr int kJsonFromPython = 128;       // containers in a Python value made a context's JSON
inline constexpr int kOutputMetadataValue = 256;  // containers in an output model's metadata
inline constexpr int kSchemaDataType = 256;       // data types of the schema inside one another
inline constexpr int kWireDataType = 128;         // wire data types inside one another
inline constexpr int kFormattedBrackets = 1024;   // open brackets in generated source being laid out

// One level of a budget: `exceeded()` once more than `limit` levels are open. Each reader keeps
// its counter in a thread_local of its own source file (internal linkage keeps the access cheap).
class Guard {
 public:
  Guard(int& depth, int limit) : depth_(depth), exceeded_(++depth > limit) {}
  ~Guard() { --depth_; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  [[nodiscard]] bool exceeded() const { return exceeded_; }

 private:
  int& depth_;
  bool exceeded_;
};

}  // namespace kvt::nesting
