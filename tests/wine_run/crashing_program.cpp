// A test program that ends by an unhandled exception, for the test of the Wine wrapper
// (wine_run_test.sh). Prints that it started, then, when asked, GoogleTest's passing summary,
// and then faults:
//     crashing_program divide|overflow|access [summary]
// An unhandled exception ends the process with the exception code as its exit code, whose
// low byte is all that reaches the Unix shell: 0xC0000094 gives 148, 0xC00000FD 253,
// 0xC0000005 5. "none" ends normally, with status 0.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

volatile int one = 1; // both volatile: 1 / x alone compiles to a comparison, without a division
volatile int zero = 0;
int* volatile nowhere = nullptr;

// The last filter lets the exception end the process, with the exception's code.
LONG WINAPI EndWithTheException(EXCEPTION_POINTERS*) {
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    // No debugger for the crash: Wine's would show its dialog on the display, and wait.
    SetUnhandledExceptionFilter(EndWithTheException);
    std::printf("crashing_program: started\n");
    if (argc > 2 && std::strcmp(argv[2], "summary") == 0)
        std::printf("[  PASSED  ] 1 test.\n");
    std::fflush(stdout); // before the fault, which ends the process without flushing
    if (std::strcmp(argv[1], "divide") == 0)
        return one / zero;
    if (std::strcmp(argv[1], "access") == 0)
        return *nowhere;
    // A stack overflow of its own would be endless recursion, which the compilers warn
    // about; the exception that it raises ends the process the same way.
    if (std::strcmp(argv[1], "overflow") == 0)
        RaiseException(EXCEPTION_STACK_OVERFLOW, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}
