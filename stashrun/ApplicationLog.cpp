/*
 * Writes an event to the log in three steps: register the source, report, deregister. The calls go
 * through a table that the caller passes in, and the status overload only derives the event's ID
 * and type before handing over to the general one.
 */
#include "stashrun/ApplicationLog.h"

namespace {

// The registered source's handle, deregistered on every path.
class EventSource {
  public:
    explicit EventSource(const EventLogCalls& calls) noexcept
        : calls_(calls), handle_(calls.Register(nullptr, kEventSource)) {}
    // A copy would deregister the same handle a second time.
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;
    ~EventSource() {
        if (handle_)
            calls_.Deregister(handle_);
    }

    [[nodiscard]] HANDLE get() const noexcept { return handle_; }

  private:
    // Held by reference: the table must outlive this object, whose destructor still calls through
    // it.
    const EventLogCalls& calls_;
    HANDLE handle_;
};

} // namespace

const EventLogCalls& RealEventLogCalls() noexcept {
    static const EventLogCalls calls{&RegisterEventSourceW, &ReportEventW, &DeregisterEventSource};
    return calls;
}

// The status number itself becomes the event ID, so BackupUnderWay is logged as event 8.
bool ReportToApplicationLog(ExitStatus status, std::initializer_list<const wchar_t*> strings,
                            const EventLogCalls& calls) noexcept {
    return ReportEventToApplicationLog(static_cast<DWORD>(status), EventTypeOf(status), strings,
                                       calls);
}

bool ReportEventToApplicationLog(DWORD eventId, EventType type,
                                 std::initializer_list<const wchar_t*> strings,
                                 const EventLogCalls& calls) noexcept {
    const EventSource source{calls};
    if (!source.get())
        return false;
    // ReportEventW reads the strings and writes none of them: its parameter is not const only
    // in its declaration.
    const auto texts = const_cast<LPCWSTR*>(strings.begin());
    // The result is computed before the source's destructor runs, so the handle is still
    // registered during the report.
    return calls.Report(source.get(), static_cast<WORD>(type), 0, eventId, nullptr,
                        static_cast<WORD>(strings.size()), 0, texts, nullptr) != FALSE;
}
