// Arithmetic faults: the three ways a calculation can end the program.
#pragma once

#include <stdexcept>
#include <string>

namespace tarnwick {

inline constexpr const char* OVERFLOW_MESSAGE = "Overflow";
inline constexpr const char* DIVISION_BY_ZERO_MESSAGE = "Division by zero";
inline constexpr const char* ILLEGAL_FUNCTION_CALL_MESSAGE = "Illegal function call";

// Raised by the arithmetic when a result has no value (or no value a Real can
// hold). It travels up to the shell, which reports it through fatal_error.
class ArithmeticFault : public std::runtime_error {
 public:
  ArithmeticFault(const char* message, std::string where)
      : std::runtime_error(message), message_(message), where_(std::move(where)) {}
  const char* message() const { return message_; }
  // The step that was being computed, as the user should read it after " in ".
  const std::string& where() const { return where_; }

 private:
  const char* message_;
  std::string where_;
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

}  // namespace tarnwick
