#include "importers/Vexa2Velin/Vexa2VelinApp.h"

int main(int argc, char** argv)
{
    Application_Vexa2Velin::CVexa2VelinApp app(argc, argv);
    return app.Run();
}
