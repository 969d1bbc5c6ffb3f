/*
 * Converts between the "simpleExporter" settings section and SExporterSettings.
 * ReadExporterSettings fills the options from the general, text, KML, geographic, template, SBET
 * and period subsections, and WriteExporterSettings stores them back under the same keys. Yes/no
 * choices are list indexes in the options (0 for Yes, 1 for No) but booleans in the settings, so
 * reading maps true to 0 and writing stores index == 0 as true. Period bounds are kept as seconds
 * in text, and a bound that cannot be read stays invalid through both directions.
 */
#include "gui/app/tooldialogs/model/SimpleExporterSettings.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "adaptors/text/NumberText.h"
#include "common/types/NumberParsers.h"
#include "gui/app/core/config/VlmCnfSections.h"

#include <cmath>

namespace Application_Velmar {

using Application::CXmlConfigValue;
using Application::GetInt;
using Application::SetBool;
using Application::SetDouble;
using Application::SetInt;
using Application::SetString;
using Outils_Temps::CDateTimeSpan;

namespace {

// A yes/no list index from a boolean setting.
int YesNo(const CXmlConfigValue& value)
{
    // Maps true to index 0 and false to 1, the mirror of the "== 0" tests in
    // WriteExporterSettings, so a value survives a read and write unchanged.
    return value.GetBool() ? 0 : 1;
}

// Out-of-range values fall back to 0 rather than to the nearer end: InRange(5, 3) and InRange(-1,
// 3) both give 0, while InRange(2, 3) gives 2.
int InRange(int value, int last)
{
    return value >= 0 && value <= last ? value : 0;
}

// Empty text, text that is not a number, NaN, infinity and magnitudes above the limit all give an
// invalid span; any other value is converted to ticks and rounded to the nearest one, so "-2.5"
// gives minus two and a half seconds' worth of ticks.
CDateTimeSpan ReadBound(const CXmlConfigValue& value)
{
    double seconds = 0.0;
    const std::string text = value.ReadTrimmedText();
    const double limit = 9.0e11; // about 28,000 years: the ticks stay within 64 bits
    if (text.empty() || !ParseDouble(text, seconds) || !std::isfinite(seconds) || std::fabs(seconds) > limit)
        return CDateTimeSpan(0, CDateTimeSpan::kInvalid);
    return CDateTimeSpan(std::llround(seconds * static_cast<double>(CDateTimeSpan::kTicksPerSecond)));
}

// An invalid bound is written as an empty string, which ReadBound reads back as invalid, so "not
// given" survives a round trip.
std::string BoundText(const CDateTimeSpan& bound)
{
    return bound.IsValid() ? Metier_UserInterface_Text::FormatFixed(bound.GetTotalSeconds(), 6) : std::string();
}

} // namespace

SExporterSettings ReadExporterSettings(const Application_Velmar_Configuration::CVlmCnfSimpleExporter& section)
{
    SExporterSettings settings;
    SExporterOptions& o = settings.options;
    const auto& general = *section.m_general;
    o.sourceIndex = GetInt(*general.m_idxSource);
    // The clamp uses kExportSbet as the last index, so any stored format beyond it comes back as
    // the first format.
    o.format = InRange(GetInt(*general.m_idxFormat), kExportSbet);
    settings.openAtEnd = general.m_openAtEnd->GetBool();
    settings.closeAtEnd = general.m_closeAtEnd->GetBool();
    settings.targetFolder = general.m_targetFolder->ReadTrimmedText();

    o.printHeader = YesNo(*section.m_txt->m_printHeader);
    o.includeImuFrames = YesNo(*section.m_txt->m_outputImuFrames);

    const auto& kml = *section.m_kml;
    o.kmlChannel = GetInt(*kml.m_idxChannel);
    o.kmlShowTime = YesNo(*kml.m_showTime);
    o.kmlTimeReference = kml.m_fileTimeRefence->GetBool() ? 0 : 1;
    o.drawTrack = YesNo(*kml.m_drawTrack);
    // A stored colour that is rejected takes the default a fresh SExporterOptions carries for that
    // colour.
    o.trackColor = ExportColorText(kml.m_trackColor->ReadTrimmedText(), SExporterOptions().trackColor);
    o.pointColorMode = kml.m_automaticPointColor->GetBool() ? 0 : 1;
    o.pointColor = ExportColorText(kml.m_pointColor->ReadTrimmedText(), SExporterOptions().pointColor);
    o.kmlLeverArm = InRange(GetInt(*kml.m_leverArm), 3);
    o.altitudeMode = kml.m_clampToGround->GetBool() ? 0 : 1;
    o.altitudeScaleFactor = kml.m_altitudeScaleFactor->GetDouble();
    o.altitudeOffset = kml.m_altitudeOffset->GetDouble();
    o.kmlDecimate = YesNo(*kml.m_decimate);
    o.kmlDecimation = GetInt(*kml.m_value);

    const auto& geo = *section.m_geo;
    o.geoChannel = GetInt(*geo.m_idxChannel);
    o.geoFileFormat = InRange(GetInt(*geo.m_idxFileFormat), 2);
    o.geoLeverArm = InRange(GetInt(*geo.m_leverArm), 3);
    o.geoTimeReference = geo.m_fileTimeRefence->GetBool() ? 0 : 1;
    o.geoDecimate = YesNo(*geo.m_decimate);
    o.geoDecimation = GetInt(*geo.m_value);

    o.templatePath = section.m_udt->m_templatePath->ReadTrimmedText();

    const auto& sbet = *section.m_sbet;
    o.sbetLeverArm = InRange(GetInt(*sbet.m_leverArm), 3);
    o.sbetDecimate = YesNo(*sbet.m_decimate);
    o.sbetDecimation = GetInt(*sbet.m_value);

    o.from = ReadBound(*section.m_period->m_from);
    o.to = ReadBound(*section.m_period->m_to);
    // An SBET export is only taken from a result file, so a stored SBET format with any other
    // source switches the source to the result. This check runs after the format clamp, so a
    // format reset to 0 never triggers it.
    if (o.format == kExportSbet && !o.SourceIsResult())
        o.sourceIndex = kExportSourceResult;
    return settings;
}

void WriteExporterSettings(Application_Velmar_Configuration::CVlmCnfSimpleExporter& section,
                           const SExporterSettings& settings)
{
    const SExporterOptions& o = settings.options;
    auto& general = *section.m_general;
    SetInt(*general.m_idxSource, o.sourceIndex);
    SetString(*general.m_targetFolder, settings.targetFolder);
    SetInt(*general.m_idxFormat, o.format);
    SetBool(*general.m_openAtEnd, settings.openAtEnd);
    SetBool(*general.m_closeAtEnd, settings.closeAtEnd);

    SetBool(*section.m_txt->m_printHeader, o.printHeader == 0);
    SetBool(*section.m_txt->m_outputImuFrames, o.includeImuFrames == 0);

    auto& kml = *section.m_kml;
    SetInt(*kml.m_idxChannel, o.kmlChannel);
    SetBool(*kml.m_showTime, o.kmlShowTime == 0);
    SetBool(*kml.m_fileTimeRefence, o.kmlTimeReference == 0);
    SetBool(*kml.m_drawTrack, o.drawTrack == 0);
    SetString(*kml.m_trackColor, o.trackColor);
    SetBool(*kml.m_automaticPointColor, o.pointColorMode == 0);
    SetString(*kml.m_pointColor, o.pointColor);
    SetInt(*kml.m_leverArm, o.kmlLeverArm);
    SetBool(*kml.m_clampToGround, o.altitudeMode == 0);
    SetDouble(*kml.m_altitudeScaleFactor, o.altitudeScaleFactor);
    SetDouble(*kml.m_altitudeOffset, o.altitudeOffset);
    SetBool(*kml.m_decimate, o.kmlDecimate == 0);
    SetInt(*kml.m_value, o.kmlDecimation);

    auto& geo = *section.m_geo;
    SetInt(*geo.m_idxChannel, o.geoChannel);
    SetInt(*geo.m_idxFileFormat, o.geoFileFormat);
    SetInt(*geo.m_leverArm, o.geoLeverArm);
    SetBool(*geo.m_fileTimeRefence, o.geoTimeReference == 0);
    SetBool(*geo.m_decimate, o.geoDecimate == 0);
    SetInt(*geo.m_value, o.geoDecimation);

    SetString(*section.m_udt->m_templatePath, o.templatePath);

    auto& sbet = *section.m_sbet;
    SetInt(*sbet.m_leverArm, o.sbetLeverArm);
    SetBool(*sbet.m_decimate, o.sbetDecimate == 0);
    SetInt(*sbet.m_value, o.sbetDecimation);

    // Bounds go through BoundText, so an invalid bound leaves the key empty instead of writing a
    // number.
    SetString(*section.m_period->m_from, BoundText(o.from));
    SetString(*section.m_period->m_to, BoundText(o.to));
}

} // namespace Application_Velmar
