/*
 * Runs the Platform2Velin application and returns its result as the exit code.
 */
#include "importers/Platform2Velin/Platform2VelinApp.h"

int main(int argc, char** argv)
{
    Application_Platform2Velin::CPlatform2VelinApp app(argc, argv);
    return app.Run();
}
