/*
 * Entry point that hands the command line to the shared Qt test runner.
 */
#include "testsupport/gui/qt/QtTestMain.h"

int main(int argc, char** argv)
{
    return testsupport::RunQtTests(argc, argv);
}
