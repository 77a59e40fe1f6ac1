#include "stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace vantrel {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void onStop(int signal) {
    gStopSignal = signal;
}

}  // namespace

// An interrupt from the terminal reaches the converters too, which stop and leave nothing;
// a request sent to this process alone lets them finish their files.
void catchStopSignals() {
    for (const int sig : {SIGINT, SIGTERM
#ifdef SIGHUP
                          ,
                          SIGHUP
#endif
         }) {
        std::signal(sig, onStop);
    }
}

int stopSignal() {
    return gStopSignal;
}

}  // namespace vantrel
