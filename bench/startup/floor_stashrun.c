/* The least a backup launcher can do: the same platform calls as stashrun.exe, in the same
   order, with nothing around them (each read made as the run makes it: a value's or a
   folder's size first, then its text), the start of its watcher too, which is this program
   once more. Its start-to-exit time is what stashrun.exe is
   measured against. */
#include <windows.h>

#include "floor_dll_search.h"
#include <stdio.h>
#include <wchar.h>

/* cbSize must hold the structure's size before DllGetVersion is called; WinMain sets it in the
   initializer. */
typedef struct {
    DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
} FloorDllVersionInfo;
typedef HRESULT(CALLBACK* FloorDllGetVersion)(FloorDllVersionInfo*);

static const wchar_t kKeyW[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe";

/* The identity of a file, as the launcher compares the archiver with itself. */
static int FileIdentityOf(const wchar_t* path, BY_HANDLE_FILE_INFORMATION* info) {
    /* Asking only for attributes, with all sharing allowed, lets this open a program that is
       running, such as this one. An empty path fails to open, so an archiver missing from the
       registry yields 0. */
    HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BOOL got = GetFileInformationByHandle(file, info);
    CloseHandle(file);
    return got != 0;
}

/* A folder opened for questions only (a folder opens with FILE_FLAG_BACKUP_SEMANTICS). */
static HANDLE OpenForQuestions(const wchar_t* path) {
    return CreateFileW(path, FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

/* The final path of a folder, as the launcher compares the working folder with Windows'. */
static int FinalPathOf(const wchar_t* path, wchar_t* finalPath) {
    /* WinMain passes one buffer as both path and finalPath. That works because the path is used up
       by this open before the result is written. */
    HANDLE folder = OpenForQuestions(path);
    if (folder == INVALID_HANDLE_VALUE)
        return 0;
    DWORD length = GetFinalPathNameByHandleW(folder, finalPath, MAX_PATH,
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(folder);
    /* When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
       more means there is no usable path. */
    return length > 0 && length < MAX_PATH;
}

/* A name that the archiver writes to, looked at as the launcher looks at it: opened as itself
   (a link too) for its attributes and number of names; where it does not open, made and
   removed at once. Whether it is absent or a plain file. */
static int PlainOrAbsent(const wchar_t* path) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES, share, NULL, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info;
        BOOL got = GetFileInformationByHandle(file, &info);
        CloseHandle(file);
        return got &&
               (info.dwFileAttributes &
                (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
               info.nNumberOfLinks == 1;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return 0;
    file = CreateFileW(path, DELETE, share, NULL, CREATE_NEW,
                       FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(file);
    return 1;
}

/* The run's event, as the launcher reports it: the started backup's five strings, or a
   refusal's one, its report (a fixed text here, of a report's length). */
typedef struct {
    const wchar_t* strings[5];
    WORD count;
} FloorEvent;

/* A handle for the watcher to inherit: for waiting and asking only. */
static HANDLE ForWatching(HANDLE process) {
    HANDLE duplicate = NULL;
    if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &duplicate,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return NULL;
    return duplicate;
}

/* The launcher's watcher: this program once more, inheriting the archiver's process and its
   own, quiet and at below-normal priority. Whether it was started. */
static int StartWatcher(HANDLE archiver, const wchar_t* archiveName) {
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(NULL, self, MAX_PATH) == 0)
        return 0;
    HANDLE handed[2] = {ForWatching(archiver), ForWatching(GetCurrentProcess())};
    int started = 0;
    if (handed[0] != NULL && handed[1] != NULL) {
        SIZE_T listSize = 0;
        InitializeProcThreadAttributeList(NULL, 1, 0, &listSize);
        LPPROC_THREAD_ATTRIBUTE_LIST attributes =
            (LPPROC_THREAD_ATTRIBUTE_LIST)HeapAlloc(GetProcessHeap(), 0, listSize);
        if (attributes != NULL && InitializeProcThreadAttributeList(attributes, 1, 0, &listSize)) {
            if (UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed,
                                          sizeof handed, NULL, NULL)) {
                wchar_t line[2 * MAX_PATH];
                swprintf(line, 2 * MAX_PATH, L"\"%ls\" /watch-archiver %lu %lu \"%ls\"", self,
                         (unsigned long)(ULONG_PTR)handed[0], (unsigned long)(ULONG_PTR)handed[1],
                         archiveName);
                STARTUPINFOEXW startup;
                ZeroMemory(&startup, sizeof startup);
                startup.StartupInfo.cb = sizeof startup;
                startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;
                startup.StartupInfo.wShowWindow = SW_HIDE;
                startup.lpAttributeList = attributes;
                PROCESS_INFORMATION watcher;
                if (CreateProcessW(self, line, NULL, NULL, TRUE,
                                   EXTENDED_STARTUPINFO_PRESENT | BELOW_NORMAL_PRIORITY_CLASS |
                                       CREATE_NO_WINDOW | CREATE_SUSPENDED,
                                   NULL, NULL, &startup.StartupInfo, &watcher)) {
                    if (SetPriorityClass(watcher.hProcess, BELOW_NORMAL_PRIORITY_CLASS) &&
                        ResumeThread(watcher.hThread) != (DWORD)-1)
                        started = 1;
                    else
                        TerminateProcess(watcher.hProcess, ERROR_GEN_FAILURE);
                    CloseHandle(watcher.hThread);
                    CloseHandle(watcher.hProcess);
                }
            }
            DeleteProcThreadAttributeList(attributes);
        }
        if (attributes != NULL)
            HeapFree(GetProcessHeap(), 0, attributes);
    }
    for (int i = 0; i < 2; ++i)
        if (handed[i] != NULL)
            CloseHandle(handed[i]);
    return started;
}

/* The watcher: waits for the archiver and the launcher, then reports how the archiver ended. */
static int Watch(const wchar_t* commandLine) {
    const wchar_t* arguments = wcsstr(commandLine, L"/watch-archiver ");
    unsigned long archiverValue = 0, runValue = 0;
    if (arguments == NULL ||
        swscanf(arguments, L"/watch-archiver %lu %lu", &archiverValue, &runValue) != 2)
        return 64;
    HANDLE both[2] = {(HANDLE)(ULONG_PTR)archiverValue, (HANDLE)(ULONG_PTR)runValue};
    wchar_t image[MAX_PATH];
    DWORD size = MAX_PATH;
    if (GetProcessId(both[0]) == 0 || GetProcessId(both[1]) == 0 ||
        !QueryFullProcessImageNameW(both[0], 0, image, &size))
        return 65;
    if (WaitForMultipleObjects(2, both, TRUE, INFINITE) != WAIT_OBJECT_0)
        return 67;
    DWORD code = 0;
    FILETIME created, ended, kernel, user;
    GetExitCodeProcess(both[0], &code);
    GetProcessTimes(both[0], &created, &ended, &kernel, &user);
    wchar_t folder[MAX_PATH], codeText[32];
    GetCurrentDirectoryW(MAX_PATH, folder);
    swprintf(codeText, 32, L"%lu", (unsigned long)code);
    const wchar_t* strings[5] = {folder, L"archive", codeText, L"less than a second",
                                 L"there is no archive"};
    HANDLE source = RegisterEventSourceW(NULL, L"stashrun");
    if (source != NULL) {
        ReportEventW(source, code == 0 ? EVENTLOG_INFORMATION_TYPE : EVENTLOG_ERROR_TYPE, 0,
                     100 + code, NULL, 5, 0, strings, NULL);
        DeregisterEventSource(source);
    }
    CloseHandle(both[0]);
    CloseHandle(both[1]);
    return 0;
}

static const wchar_t kReport[] =
    L"No backup was made: there is no exl.log in\nD:\\Data\\\n\nWinRAR does not run without its "
    L"exclusion list.\n\nCreate exl.log there: it may be empty; list backup_*.rar in it, so that "
    L"earlier backups are not packed again, then start stashrun again.";

/* The run itself, up to its exit status; a started backup fills in its event's strings. */
static int Backup(FloorEvent* event) {
    static wchar_t archiveW[MAX_PATH], lineW[4 * MAX_PATH];
    char archiver[MAX_PATH] = "";
    HKEY key;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE,
                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe",
                    &key) == ERROR_SUCCESS) {
        /* As LoadFromReg: the type and size, then the text. */
        DWORD type = 0;
        DWORD size = 0;
        RegQueryValueExA(key, "", NULL, &type, NULL, &size);
        if (type != REG_SZ || size >= sizeof archiver ||
            RegQueryValueExA(key, "", NULL, &type, (BYTE*)archiver, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            archiver[0] = '\0';
        RegCloseKey(key);
    }
    wchar_t archiverW[MAX_PATH] = L"";
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyW, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key, NULL, NULL, &type, NULL, &size) == ERROR_SUCCESS &&
            type == REG_SZ && size < sizeof archiverW)
            RegQueryValueExW(key, NULL, NULL, &type, (BYTE*)archiverW, &size);
        RegCloseKey(key);
    }
    BY_HANDLE_FILE_INFORMATION archiverFile, self;
    int archiverKnown = FileIdentityOf(archiverW, &archiverFile);
    wchar_t selfPath[MAX_PATH];
    int selfKnown =
        GetModuleFileNameW(NULL, selfPath, MAX_PATH) > 0 && FileIdentityOf(selfPath, &self);
    if (archiverKnown && selfKnown && archiverFile.nFileIndexLow == self.nFileIndexLow &&
        archiverFile.nFileIndexHigh == self.nFileIndexHigh &&
        archiverFile.dwVolumeSerialNumber == self.dwVolumeSerialNumber)
        return 2;

    /* Each form of the working folder: its size, then its name. */
    char folder[MAX_PATH];
    DWORD folderSize = GetCurrentDirectoryA(0, NULL);
    if (folderSize == 0 || folderSize >= sizeof folder - 1)
        return 4;
    DWORD length = GetCurrentDirectoryA(folderSize, folder);
    if (length == 0 || length >= folderSize)
        return 4;
    if (folder[length - 1] != '\\')
        lstrcatA(folder, "\\");
    wchar_t folderW[MAX_PATH], finalFolder[MAX_PATH], windows[MAX_PATH], systemWindows[MAX_PATH];
    DWORD folderSizeW = GetCurrentDirectoryW(0, NULL);
    if (folderSizeW == 0 || folderSizeW >= MAX_PATH - 16 ||
        GetCurrentDirectoryW(folderSizeW, folderW) == 0)
        return 4;
    /* The working folder's final path and identity, and the claim named after it. */
    HANDLE folderHandle = OpenForQuestions(folderW);
    if (folderHandle == INVALID_HANDLE_VALUE)
        return 4;
    BY_HANDLE_FILE_INFORMATION folderInfo;
    DWORD finalLength = GetFinalPathNameByHandleW(folderHandle, finalFolder, MAX_PATH,
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    BOOL identified = GetFileInformationByHandle(folderHandle, &folderInfo);
    CloseHandle(folderHandle);
    if (finalLength == 0 || finalLength >= MAX_PATH || !identified)
        return 4;
    wchar_t claimName[64];
    swprintf(claimName, 64, L"Global\\stashrun.backup.%08lX.%08lX%08lX",
             folderInfo.dwVolumeSerialNumber, folderInfo.nFileIndexHigh, folderInfo.nFileIndexLow);
    HANDLE claim = CreateEventW(NULL, TRUE, FALSE, claimName);
    if (claim == NULL || GetLastError() == ERROR_ALREADY_EXISTS)
        return 8;
    wchar_t list[MAX_PATH];
    swprintf(list, MAX_PATH, L"%ls\\exl.log", folderW);
    if (GetFileAttributesW(list) & FILE_ATTRIBUTE_DIRECTORY)
        return 6;
    HANDLE listFile = CreateFileW(list, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (listFile == INVALID_HANDLE_VALUE)
        return 6;
    CloseHandle(listFile);
    if (GetWindowsDirectoryW(windows, MAX_PATH) == 0 ||
        GetSystemWindowsDirectoryW(systemWindows, MAX_PATH) == 0)
        return 4;
    if (!FinalPathOf(windows, windows) || !FinalPathOf(systemWindows, systemWindows))
        return 4;
    const wchar_t* const windowsFolders[] = {windows, systemWindows};
    for (int i = 0; i < 2; ++i) {
        int n = (int)wcslen(windowsFolders[i]);
        if ((int)wcslen(finalFolder) >= n &&
            CompareStringOrdinal(finalFolder, n, windowsFolders[i], n, TRUE) == CSTR_EQUAL)
            return 7;
    }

    SYSTEMTIME now;
    GetLocalTime(&now);

    /* clsSystemInfo's snapshot, then its computer name. */
    OSVERSIONINFOA osVersion;
    ZeroMemory(&osVersion, sizeof osVersion);
    osVersion.dwOSVersionInfoSize = sizeof osVersion;
    GetVersionExA(&osVersion);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    MEMORYSTATUS memory;
    ZeroMemory(&memory, sizeof memory);
    GlobalMemoryStatus(&memory);
    char shell[MAX_PATH];
    UINT shellLength = GetSystemDirectoryA(shell, MAX_PATH - 16);
    if (shellLength == 0 || shellLength >= MAX_PATH - 16)
        return 3;
    lstrcatA(shell, "\\shlwapi.dll");
    HMODULE library = LoadLibraryA(shell);
    if (library == NULL)
        return 3;
    FloorDllGetVersion getVersion =
        (FloorDllGetVersion)(void*)GetProcAddress(library, "DllGetVersion");
    if (getVersion == NULL)
        return 3;
    FloorDllVersionInfo version = {sizeof version, 0, 0, 0, 0};
    getVersion(&version);

    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD computerLength = sizeof computer;
    if (!GetComputerNameA(computer, &computerLength))
        computer[0] = '\0';
    wchar_t computerW[MAX_PATH];
    DWORD computerLengthW = MAX_PATH;
    if (!GetComputerNameW(computerW, &computerLengthW))
        return 4;

    /* The archiver's outputs, by this hour's archive name. */
    swprintf(archiveW, MAX_PATH, L"backup_%04u_%02u_%02u @ %02uh by %ls", now.wYear, now.wMonth,
             now.wDay, now.wHour, computerW);
    wchar_t output[2 * MAX_PATH];
    swprintf(output, 2 * MAX_PATH, L"%ls\\%ls.rar", folderW, archiveW);
    if (!PlainOrAbsent(output))
        return 9;
    swprintf(output, 2 * MAX_PATH, L"%ls\\err.log", folderW);
    if (!PlainOrAbsent(output))
        return 9;

    USEROBJECTFLAGS station;
    GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &station, sizeof station, NULL);

    if (archiver[0] == '\0')
        return 1;
    char line[4 * MAX_PATH];
    snprintf(line, sizeof line,
             "\"%s\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -ol -r -s -x@\"%sexl.log\" "
             "\"backup_%04u_%02u_%02u @ %02uh by %s\" *.*",
             archiver, folder, now.wYear, now.wMonth, now.wDay, now.wHour, computer);

    /* The archiver inherits the claim and nothing else. */
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(NULL, 1, 0, &listSize);
    LPPROC_THREAD_ATTRIBUTE_LIST attributes =
        (LPPROC_THREAD_ATTRIBUTE_LIST)HeapAlloc(GetProcessHeap(), 0, listSize);
    if (attributes == NULL || !InitializeProcThreadAttributeList(attributes, 1, 0, &listSize) ||
        !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &claim,
                                   sizeof claim, NULL, NULL) ||
        !SetHandleInformation(claim, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        return 4;
    STARTUPINFOEXA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;
    startup.StartupInfo.wShowWindow = SW_SHOWMINNOACTIVE;
    startup.lpAttributeList = attributes;
    /* The event's strings are made before the start, as the launcher makes them. */
    static wchar_t folderEvent[MAX_PATH];
    swprintf(folderEvent, MAX_PATH, L"%ls\\", folderW);
    MultiByteToWideChar(CP_ACP, 0, line, -1, lineW, 4 * MAX_PATH);
    PROCESS_INFORMATION started;
    if (!CreateProcessA(NULL, line, NULL, NULL, TRUE, EXTENDED_STARTUPINFO_PRESENT, NULL, NULL,
                        &startup.StartupInfo, &started))
        return 4;
    event->strings[0] = folderEvent;
    event->strings[1] = archiveW;
    event->strings[2] = archiverW;
    event->strings[3] = lineW;
    event->strings[4] = StartWatcher(started.hProcess, archiveW)
                            ? L"Its end will be reported in another event of stashrun once "
                              L"WinRAR has ended."
                            : L"Its end will not be reported.";
    event->count = 5;
    DeleteProcThreadAttributeList(attributes);
    HeapFree(GetProcessHeap(), 0, attributes);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    RestrictDllSearch();
    /* The watcher, started by a run. */
    if (wcsstr(GetCommandLineW(), L" /watch-archiver") != NULL)
        return Watch(GetCommandLineW());
    FloorEvent event = {{kReport}, 1};
    int status = Backup(&event);
    /* One event to the Application log, its number the status. */
    HANDLE source = RegisterEventSourceW(NULL, L"stashrun");
    if (source != NULL) {
        WORD type = status == 0   ? EVENTLOG_INFORMATION_TYPE
                    : status == 8 ? EVENTLOG_WARNING_TYPE
                                  : EVENTLOG_ERROR_TYPE;
        ReportEventW(source, type, 0, (DWORD)status, NULL, event.count, 0, event.strings, NULL);
        DeregisterEventSource(source);
    }
    return status;
}
