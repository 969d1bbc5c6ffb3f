/*
 * Builds the conversion application from the command-line arguments and returns its result.
 */
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinApp.h"

int main(int argc, char** argv)
{
    Application_DecodedTavix2Velin::CDecodedTavix2VelinApp app(argc, argv);
    return app.Run();
}
