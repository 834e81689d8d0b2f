/*
 * Reads a line widget's bounds, end points, dash pattern, colour and thickness from skin XML into
 * a LineProperties value, and hands that value to a BVSLine component that paints it.
 * readLineProperties fills the value, createLine or applyLineProperties copy it into the
 * component, and paint draws one segment in component coordinates, dashed when the pattern has a
 * positive total length and solid otherwise.
 */
#include "skin/shapes/BVSLine.h"

#include "skin/core/SkinAttributes.h"

namespace kx
{
namespace
{
// Every separator ends a token, so two in a row give an empty token, which reads 0.
juce::Array<float> parseDashLengths (const juce::String& text)
{
    juce::Array<float> lengths;
    if (text.isEmpty())
        return lengths;

    juce::StringArray tokens;
    // Comma, semicolon and space all split tokens, so "4,2" and "4 2" both give {4, 2}; no quote
    // characters are recognised.
    tokens.addTokens (text, ",; ", "");
    for (const auto& token : tokens)
        lengths.add (token.trim().getFloatValue());
    return lengths;
}
} // namespace

void readLineProperties (const SkinManager* skin, const juce::XmlElement* widget, LineProperties& out)
{
    // The reset comes first, so a null skin or widget leaves default values rather than whatever
    // out held before.
    out = LineProperties();
    if (skin == nullptr || widget == nullptr)
        return;

    const auto& w = *widget;
    readSkinRectangle (w, "bounds", out.bounds);
    out.start = { (float) w.getDoubleAttribute ("ptStartX"), (float) w.getDoubleAttribute ("ptStartY") };
    out.stop = { (float) w.getDoubleAttribute ("ptStopX"), (float) w.getDoubleAttribute ("ptStopY") };
    out.dashLengths = parseDashLengths (w.getStringAttribute ("dashLengths"));
    readSkinColour (w, "color", out.colour);
    out.lineThickness = (float) w.getDoubleAttribute ("lineThickness");
}

void applyLineProperties (BVSLine& line, const LineProperties& properties)
{
    // The component keeps its own copy of the properties, so the caller's value can change or go
    // away afterwards.
    line.line = properties;
    line.setBounds (properties.bounds);
    line.repaint();
}

std::unique_ptr<BVSLine> createLine (const LineProperties& properties)
{
    auto line = std::make_unique<BVSLine>();
    applyLineProperties (*line, properties);
    return line;
}

void BVSLine::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (line.colour));
    const juce::Line<float> segment (line.start, line.stop);

    // A pattern whose lengths add up to nothing would never advance along the line.
    float patternLength = 0.0f;
    for (auto length : line.dashLengths)
        patternLength += length;

    // An empty dash list sums to 0 and also lands here, so it draws solid, as does a list such as
    // {0, 0}.
    if (patternLength <= 0.0f)
        g.drawLine (segment, line.lineThickness);
    else
        g.drawDashedLine (segment, line.dashLengths.getRawDataPointer(), line.dashLengths.size(),
                          line.lineThickness);
}
} // namespace kx
