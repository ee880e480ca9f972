#pragma once
// The program's last-resort report: whatever ended the panel with an exception, a message box
// captioned "bitpanel" says so, and the exit status is 1.

namespace mdlFailureBox {

// Shows the report and returns the exit status, 1. what: the exception's own text, or nullptr
// for an exception that carries none. Nothing escapes it: when there is no memory left to
// build the text, the report shows a fixed text instead.
[[nodiscard]] int ReportFailure(const char* what) noexcept;

} // namespace mdlFailureBox
