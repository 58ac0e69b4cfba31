#pragma once

#include <QStringList>

#include <exception>

// The list of routines active when an error is raised, kept by the program
// itself because C++ exceptions carry no such list. Every operation of App and
// every handler of a window opens a RoutineScope under its qualified name
// ("App.PrefsRead%void()"); a scope left by an exception records its name, so
// the handler that catches the error still sees where it came from.
class RoutineScope {
public:
    explicit RoutineScope(const char* entry) noexcept;
    ~RoutineScope();
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;

private:
    const char* entry;
    int uncaughtAtEntry;
};

namespace RoutineTrace {
// The routines active when the error in flight was raised, innermost first.
QStringList atError();
// Forgets routines recorded by errors that were handled before.
void beginEntry();
} // namespace RoutineTrace

#define TW_ROUTINE_JOIN2(a, b) a##b
#define TW_ROUTINE_JOIN(a, b) TW_ROUTINE_JOIN2(a, b)
#define TW_ROUTINE(entry) const RoutineScope TW_ROUTINE_JOIN(twRoutineScope_, __LINE__)(entry)

// The name of routine `member` of class `Class` as the trace lists it: the
// class, a full stop, the member and its signature in the report's words
// ("%void()"). The member itself is named, not typed again as text: a member
// renamed or removed stops the build instead of leaving a stale name.
#define TW_NAME(Class, member, signature) (static_cast<void>(sizeof(&Class::member)), #Class "." #member signature)
// Opens the scope of the routine `member` of `Class`.
#define TW_ROUTINE_OF(Class, member, signature) TW_ROUTINE(TW_NAME(Class, member, signature))
// The part after the class name, for a member of a class template, which
// cannot spell the name of the class it is made for: ".member" and the signature.
#define TW_MEMBER_NAME(Class, member, signature) (static_cast<void>(sizeof(&Class::member)), "." #member signature)

// The entries the platform raises with no member of ours to name: the
// application's events and the buttons of the ring's notification, named as
// the platform's own handlers would be.
namespace entryname {
inline constexpr const char* applicationOpen = "Application.Open%void()";
inline constexpr const char* applicationReopen = "Application.Reopen%void()";
inline constexpr const char* applicationClose = "Application.Close%void()";
inline constexpr const char* applicationCommitData = "Application.CommitData%void(QSessionManager)";
inline constexpr const char* applicationLostDisplay = "Application.LostDisplay%void()";
inline constexpr const char* applicationAppearanceChanged = "Application.AppearanceChanged%void()";
inline constexpr const char* applicationWoken = "Application.Woken%void()";
inline constexpr const char* ringNoticeStop = "RingNotice.Stop_Action%void()";
inline constexpr const char* ringNoticeSnooze = "RingNotice.Snooze_Action%void()";
inline constexpr const char* ringNoticeOpen = "RingNotice.Open_Action%void(String)";
inline constexpr const char* ringDialogOnScreen = "WindowDialog.OnScreen%void()";
} // namespace entryname
