// Arithmetic faults: the three ways a calculation can end the program.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnwick {

inline constexpr const char* OVERFLOW_MESSAGE = "Overflow";
inline constexpr const char* DIVISION_BY_ZERO_MESSAGE = "Division by zero";
inline constexpr const char* ILLEGAL_FUNCTION_CALL_MESSAGE = "Illegal function call";

// The site of a fault raised outside every FaultSite.
inline constexpr const char* UNNAMED_SITE = "calculation";

// "Overflow in saturation vapour pressure": a fault as every face words it.
std::string fault_text(std::string_view message, std::string_view site);

// A fault as a value: what a calculation hands back instead of throwing, so
// that a face can show the lines computed before it and then report it.
// Empty (no message) when the calculation went through.
struct Fault {
  const char* message = nullptr;  // OVERFLOW_MESSAGE and the others
  const char* site = nullptr;     // the FaultSite name in force

  explicit operator bool() const { return message != nullptr; }
  // As fault_text words it; empty when there is no fault.
  std::string text() const;
};

// Raised by the arithmetic when a result has no value (or no value a Real can
// hold). It travels up to the shell, which reports it through fatal_error.
class ArithmeticFault : public std::runtime_error {
 public:
  // Both texts are the system's own constants (a message above, a site name).
  ArithmeticFault(const char* message, const char* site)
      : std::runtime_error(message), fault_{message, site} {}
  const Fault& fault() const { return fault_; }
  const char* message() const { return fault_.message; }
  // The step that was being computed, as the user should read it after " in ".
  std::string_view site() const { return fault_.site != nullptr ? fault_.site : UNNAMED_SITE; }

 private:
  Fault fault_;
};

// Names the step being computed, for the location of a fault. Sites nest: the
// innermost one in force when a fault is raised is the one reported.
class FaultSite {
 public:
  explicit FaultSite(const char* name) : previous_(current_) { current_ = name; }
  ~FaultSite() { current_ = previous_; }
  FaultSite(const FaultSite&) = delete;
  FaultSite& operator=(const FaultSite&) = delete;
  static const char* current() { return current_ ? current_ : UNNAMED_SITE; }

 private:
  const char* previous_;
  static thread_local const char* current_;
};

[[noreturn]] void raise_fault(const char* message);

// Runs `step`; an arithmetic fault it raises comes back as a Fault.
template <typename Step>
Fault catch_fault(Step&& step) noexcept {
  try {
    step();
    return {};
  } catch (const ArithmeticFault& fault) {
    return fault.fault();
  }
}

// Raises a fault that a calculation handed back, at its own site.
[[noreturn]] void raise_fault(const Fault& fault);

}  // namespace tarnwick
