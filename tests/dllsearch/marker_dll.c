/* The marker DLL of the planting tests: planted under a system DLL's name, it writes one line
   for every process that loads it, "<the process's program>|<the DLL's own path>" in UTF-16,
   to the file that the environment variable PLANTED_DLL_RECORD names (nothing when it is
   unset).
   Built without the C runtime and importing only kernel32, so that under any name it loads
   nothing else of its own; DllMainCRTStartup is the entry point that the linker takes by
   default when there is no runtime. */
#include <windows.h>

static void AppendLine(const wchar_t* recordPath) {
    wchar_t line[2 * MAX_PATH + 4];
    DWORD length = GetModuleFileNameW(NULL, line, MAX_PATH);
    line[length++] = L'|';
    HMODULE self = NULL;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCWSTR)(void*)&AppendLine, &self);
    length += GetModuleFileNameW(self, line + length, MAX_PATH);
    line[length++] = L'\r';
    line[length++] = L'\n';
    HANDLE record = CreateFileW(recordPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (record == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(record, line, length * sizeof line[0], &written, NULL);
    CloseHandle(record);
}

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    wchar_t recordPath[MAX_PATH];
    if (reason == DLL_PROCESS_ATTACH) {
        DWORD length = GetEnvironmentVariableW(L"PLANTED_DLL_RECORD", recordPath, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            AppendLine(recordPath);
    }
    return TRUE;
}

/* rundll32 asks for an entry point: the planting test's control loads the marker that way. */
__declspec(dllexport) void CALLBACK Mark(HWND window, HINSTANCE instance, LPSTR line, int show) {
    (void)window;
    (void)instance;
    (void)line;
    (void)show;
}
