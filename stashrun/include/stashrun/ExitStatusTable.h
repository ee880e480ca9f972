// The exit statuses of stashrun.exe: the one table of them, a row a status. Each run ends
// with one of them and reports one event to the Application log, its number the status and
// its type the row's. The meaning is the words that the README's table, the package's
// README.txt and the demo give for that status and for no other.
//
//   EXIT_STATUS(number, name, event type, "meaning")
//
// The code reads the rows as a macro (ExitStatus.h defines EXIT_STATUS); the build makes the
// message table of the events from them (stashrun/CMakeLists.txt), and the demo and the tests
// read them as text (exit_status_table in scripts/lib/backup_helpers.sh). So each row stays
// on one line, as written here, and a comment never starts with the macro's name.
// No include guard: this file is included where the macro is defined.

// clang-format off

// WinRAR was started; how it fares is its own affair.
EXIT_STATUS(0, ArchiverStarted,       Information, "WinRAR was started")
// No archiver path under the application-path key, or none stored as a plain string.
EXIT_STATUS(1, ArchiverNotRegistered, Error,       "WinRAR is not registered")
// The registered path is not a full path, names a batch file or stashrun.exe itself, or
// could not be started as a program.
EXIT_STATUS(2, ArchiverNotStarted,    Error,       "the registered path is not a full path")
// The computer's name, for want of Shlwapi.dll or its DllGetVersion.
EXIT_STATUS(3, SystemInfoUnavailable, Error,       "the system information could not be read")
// One of the facts that the run reads (the registry value, the working folder, its final
// path or identity, the computer's name, the Windows folder) could not be read; or anything
// else stopped the run.
EXIT_STATUS(4, FactNotRead,           Error,       "a fact of the run could not be read")
// The code page lacks one of a name's characters, or the name holds a double quote (or, the
// computer's name, a character no file name may hold).
EXIT_STATUS(5, NameNotExact,          Error,       "a name would not reach WinRAR exactly")
// The working folder holds no exl.log that can be opened, and the archiver does not run
// without it.
EXIT_STATUS(6, NoExclusionList,       Error,       "holds no exl.log")
// The working folder, by whatever name reaches it, is a Windows folder (such as the root of
// the system drive, which holds it).
EXIT_STATUS(7, WindowsFolder,         Error,       "is the Windows folder, a folder inside it, or a folder that holds it")
// An archiver that an earlier run started in the folder has not ended yet.
EXIT_STATUS(8, BackupUnderWay,        Warning,     "a backup of this folder is still being made")
// This hour's archive or err.log, which the archiver would write, is a link, a folder, a file
// with a second name, or a name that something the run cannot see holds: the archiver would
// write through it, outside the folder.
EXIT_STATUS(9, OutputNotPlainFile,    Error,       "is not a plain file of the folder")

// clang-format on
