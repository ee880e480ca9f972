// How an archiver that a run started can end, and the event that reports each way: the one
// table of them, a row an outcome. Each of WinRAR's documented exit codes has a row of its
// own; every other code (a crash's exception code among them) shares the last one. The event
// number is fixed, so that a task or a filter can key on it; the type is the event's; the
// meaning is WinRAR's own for the code, in the words that the README gives it.
//
//   ARCHIVER_EXIT_CODE(event number, exit code, name, event type, "meaning")
//   ARCHIVER_OTHER_CODE(event number, name, event type, "meaning")
//
// The code reads the rows as macros (mdlArchiverOutcome.cpp defines them); the build makes
// the events' messages from them (stashrun/CMakeLists.txt), and the tests read them as text
// (archiver_outcome_table in scripts/lib/backup_helpers.sh). So each row stays on one line,
// as written here, and a comment never starts with a macro's name.
// No include guard: this file is included where the macros are defined.

// clang-format off

ARCHIVER_EXIT_CODE(100,   0, Success,        Information, "successful operation")
ARCHIVER_EXIT_CODE(101,   1, Warning,        Warning,     "non-fatal errors occurred, such as files that were locked")
ARCHIVER_EXIT_CODE(102,   2, FatalError,     Error,       "a fatal error occurred")
ARCHIVER_EXIT_CODE(103,   3, CrcError,       Error,       "invalid checksum, the data is damaged")
ARCHIVER_EXIT_CODE(104,   4, LockedArchive,  Error,       "attempt to modify an archive locked by the k command")
ARCHIVER_EXIT_CODE(105,   5, WriteError,     Error,       "write error")
ARCHIVER_EXIT_CODE(106,   6, OpenError,      Error,       "file open error")
ARCHIVER_EXIT_CODE(107,   7, UserError,      Error,       "wrong command line option")
ARCHIVER_EXIT_CODE(108,   8, MemoryError,    Error,       "not enough memory")
ARCHIVER_EXIT_CODE(109,   9, CreateError,    Error,       "file create error")
ARCHIVER_EXIT_CODE(110,  10, NoFiles,        Error,       "no files matching the specified mask and options were found")
ARCHIVER_EXIT_CODE(111,  11, BadPassword,    Error,       "wrong password")
ARCHIVER_EXIT_CODE(112, 255, UserBreak,      Error,       "the user stopped the process")
ARCHIVER_OTHER_CODE(113,     OtherCode,      Error,       "a code that WinRAR does not document, such as a crash's")

// clang-format on
