#pragma once
// Time as the extension sees it: real seconds since 1970, from an injectable clock.
#include <functional>

namespace purrcast {

using Date = double;  // seconds since 1 January 1970 UTC

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
};

class SystemClock final : public Clock {
 public:
  Date now() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date now() const override { return date_; }
  void set(Date date) { date_ = date; }

 private:
  Date date_;
};

// The process-wide clock the providers read. Defaults to the system clock; the host and tests
// replace it. The clock must outlive its use.
const Clock& currentClock();
void setCurrentClock(const Clock* clock);  // nullptr restores the system clock
inline Date now() { return currentClock().now(); }

}  // namespace purrcast
