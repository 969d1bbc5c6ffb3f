/*
 * Runs the application with the command line; its result becomes the process exit code.
 */
#include "engine/app/KalfusApp.h"

int main(int argc, char** argv)
{
    Application_Kalfus::CKalfusApp app(argc, argv);
    return app.Run();
}
