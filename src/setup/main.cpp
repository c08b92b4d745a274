#include "setup/setupstub.h"

int main()
{
    // The installer must start whatever happened to the registry file, and
    // the stub always ends with 0.
    try {
        vt::runSetupStub();
    } catch (...) {
    }
    return 0;
}
