/*
 * Program entry: runs the start-up steps under the guarded error report.
 */
#include "app/Entry.h"

int main() {
    return vel::RunGuarded(vel::StartUp);
}
