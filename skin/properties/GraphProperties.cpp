/*
 * Fills GraphProperties from a skin widget. It reads the first GraphProperties child for the
 * plot's lines, cursor and background, and fills the fixed label slots from Label children in
 * order. Absent attributes take the defaults written in each read.
 */
#include "skin/properties/GraphProperties.h"

#include "skin/core/SkinAttributes.h"

namespace kx
{
namespace
{
bool isExactlyTrue (const juce::XmlElement& element, const char* attribute)
{
    // The comparison is case-sensitive, unlike the getBoolAttribute reads below.
    return element.getStringAttribute (attribute) == "true";
}

juce::uint32 colourOrTransparent (const juce::XmlElement& element, const char* attribute)
{
    // The field is always overwritten, whether or not the attribute is present.
    return parseSkinColour (element.getStringAttribute (attribute));
}

void readLines (const juce::XmlElement& g, GraphProperties& out)
{
    juce::uint32 all = 0;
    // A shared colour fills every line first, and numbered colours then override single lines. For
    // example, a shared red with graphLineColor2 set to blue makes index 1 blue and the others
    // red.
    if (readSkinColour (g, "graphLineColor", all))
        out.lineColours.fill (all);

    for (int i = 0; i < GraphProperties::maxLines; ++i)
        readSkinColour (g, ("graphLineColor" + juce::String (i + 1)).toRawUTF8(), out.lineColours[(size_t) i]);

    juce::String thickness;
    // A shared thickness wins outright: numbered thicknesses are then ignored. Without it, each
    // missing numbered thickness becomes 0.
    if (readSkinText (g, "graphLineThickness", thickness))
    {
        out.lineThicknesses.fill (thickness.getFloatValue());
        return;
    }

    for (int i = 0; i < GraphProperties::maxLines; ++i)
        out.lineThicknesses[(size_t) i] = (float) g.getDoubleAttribute ("graphLineThickness" + juce::String (i + 1), 0.0);
}

void readGraphElement (const SkinManager* skin, const juce::XmlElement& g, GraphProperties& out)
{
    readSkinRectangle (g, "graphBounds", out.graphBounds);
    readLines (g, out);

    out.graphCenterYZero = isExactlyTrue (g, "graphCenterYZero");
    out.graphBar = isExactlyTrue (g, "graphBar");
    // The gap defaults to 1 when absent.
    out.barGraphSpace = (juce::uint8) g.getIntAttribute ("barGraphSpace", 1);
    out.graphSnapToRegion = isExactlyTrue (g, "graphSnapToRegion");
    out.graphConcatenate = isExactlyTrue (g, "graphConcatenate");
    out.graphLfoColor = colourOrTransparent (g, "graphLfoColor");
    out.graphLfoFill = g.getBoolAttribute ("graphLfoFill", false);

    out.cursorShow = g.getBoolAttribute ("cursorShow", false);
    out.cursorLimitLow = (float) g.getDoubleAttribute ("cursorLimitLow", 0.0);
    out.cursorLimitHigh = (float) g.getDoubleAttribute ("cursorLimitHigh", 0.0);
    out.cursorStrUnits = g.getStringAttribute ("cursorStrUnits");
    out.cursorFont = readSkinFont (skin, g, "cursorFont", out.cursorFont);
    // An explicit size overrides the height of the font read above.
    if (g.hasAttribute ("cursorFontSize"))
        out.cursorFont.setHeight ((float) g.getDoubleAttribute ("cursorFontSize"));
    out.cursorColor = colourOrTransparent (g, "cursorColor");

    readSkinRectangle (g, "bgBounds", out.bgBounds);
    out.bgRadius = (float) g.getDoubleAttribute ("bgRadius", 0.0);
    out.bgFillColor = colourOrTransparent (g, "bgFillColor");
    out.bgStroke = (float) g.getDoubleAttribute ("bgStroke", 0.0);
    out.bgStrokeColor = colourOrTransparent (g, "bgStrokeColor");
    out.bgDividerColor = colourOrTransparent (g, "bgDividerColor");
    out.bgDividerStroke = (float) g.getDoubleAttribute ("bgDividerStroke", 0.0);
    out.bgDividerVert = g.getIntAttribute ("bgDividerVert", 0);
    out.bgDividerHorz = g.getIntAttribute ("bgDividerHorz", 0);
}
} // namespace

void readGraphProperties (const SkinManager* skin, const juce::XmlElement* widget, GraphProperties& out)
{
    out = GraphProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    readSkinRectangle (*widget, "bounds", out.bounds);

    bool graphRead = false;
    size_t labelCount = 0;
    for (auto* child : widget->getChildIterator())
    {
        // Only the first GraphProperties child is read; a later one is ignored.
        if (! graphRead && hasSkinTag (*child, "GraphProperties"))
        {
            readGraphElement (skin, *child, out);
            graphRead = true;
        }
        else if (labelCount < out.labels.size() && hasSkinTag (*child, "Label"))
        {
            readLabelProperties (skin, child, out.labels[labelCount++]);
        }
    }
}
} // namespace kx
