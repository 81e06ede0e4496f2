// Arithmetic faults: the three ways a calculation can end the program.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnwick {

inline constexpr const char* OVERFLOW_MESSAGE = "Overflow";
inline constexpr const char* DIVISION_BY_ZERO_MESSAGE = "Division by zero";
inline constexpr const char* ILLEGAL_FUNCTION_CALL_MESSAGE = "Illegal function call";

// Raised by the arithmetic when a result has no value (or no value a Real can
// hold). It travels up to the shell, which reports it through fatal_error.
class ArithmeticFault : public std::runtime_error {
 public:
  // Both texts are the system's own constants (a message above, a site name).
  ArithmeticFault(const char* message, const char* where)
      : std::runtime_error(message), message_(message), where_(where) {}
  const char* message() const { return message_; }
  // The step that was being computed, as the user should read it after " in ".
  std::string_view where() const { return where_; }
  const char* site() const { return where_; }

 private:
  const char* message_;
  const char* where_;
};

// Names the step being computed, for the location of a fault. Sites nest: the
// innermost one in force when a fault is raised is the one reported.
class FaultSite {
 public:
  explicit FaultSite(const char* name) : previous_(current_) { current_ = name; }
  ~FaultSite() { current_ = previous_; }
  FaultSite(const FaultSite&) = delete;
  FaultSite& operator=(const FaultSite&) = delete;
  static const char* current() { return current_ ? current_ : "calculation"; }

 private:
  const char* previous_;
  static thread_local const char* current_;
};

[[noreturn]] void raise_fault(const char* message);

// A fault as a value: what a calculation hands back instead of throwing, so
// that a face can show the lines computed before it and then report it.
// Empty (no message) when the calculation went through.
struct Fault {
  const char* message = nullptr;  // OVERFLOW_MESSAGE and the others
  const char* site = nullptr;     // the FaultSite name in force

  explicit operator bool() const { return message != nullptr; }
  // As the program words it: "Overflow in saturation vapour pressure".
  std::string text() const;
};

// Runs `step`; an arithmetic fault it raises comes back as a Fault.
template <typename Step>
Fault catch_fault(Step&& step) noexcept {
  try {
    step();
    return {};
  } catch (const ArithmeticFault& fault) {
    return {fault.message(), fault.site()};
  }
}

// Raises a fault that a calculation handed back, at its own site.
[[noreturn]] void raise_fault(const Fault& fault);

}  // namespace tarnwick
