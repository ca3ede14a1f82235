#pragma once
// Makes a folder read-only for the duration of a test.  Tests often run as
// root, whom permissions do not stop: the helper then also drops the
// thread's power to override file permissions (it is given back at the
// end), so the program sees the same refusal an ordinary user would.

#include <QString>

class ScopedReadOnlyDir {
 public:
  explicit ScopedReadOnlyDir(const QString& dir);
  ~ScopedReadOnlyDir();
  ScopedReadOnlyDir(const ScopedReadOnlyDir&) = delete;
  ScopedReadOnlyDir& operator=(const ScopedReadOnlyDir&) = delete;
  // False when the folder could not be made read-only for this process.
  bool Active() const { return active_; }

 private:
  QString dir_;
  bool active_ = false;
  bool capsDropped_ = false;
  unsigned int savedEffective_[2] = {0, 0};
};
