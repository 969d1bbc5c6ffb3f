/*
 * Builds the app from the process arguments and returns its Run result as the exit code.
 */
#include "exporters/Velin2Txt/Velin2TxtApp.h"

int main(int argc, char** argv)
{
    Application_Velin2Txt::CVelin2TxtApp app(argc, argv);
    return app.Run();
}
