#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// What the boxes of a HEIF or AVIF file say of its pictures' geometry, read without libheif: the
// primary item, its size before its rotation and mirror (the grid's output size for a grid, else
// its ispe, cropped by its clean aperture, clap, which applies first), and every item's rotation
// and mirror properties (irot, imir) in the order they apply, with the byte that holds each one's
// value. libheif 1.15 reports an item's ispe as its size, which is the size before the rotation: a
// portrait photo from a phone would measure as landscape. Every read is checked against the box it
// lies in.
class HeifBoxes {
public:
    // A rotation or mirror property: the byte that holds its value.
    struct Property {
        bool mirror = false;
        std::size_t at = 0;
    };

    static std::optional<HeifBoxes> Read(std::span<const std::uint8_t> bytes);

    std::uint32_t Primary() const { return m_primary; }
    // Width and height of the primary picture after its crop, before its rotation and mirror;
    // nullopt when the file does not say.
    std::optional<std::pair<int, int>> PrimarySize() const { return m_primarySize; }
    // The rotation and mirror properties by their index in ipco (from 1).
    const std::map<int, Property>& Properties() const { return m_properties; }
    // Each item's rotation and mirror properties, as indices, in the order they apply.
    const std::map<std::uint32_t, std::vector<int>>& Chains() const { return m_chains; }
    const std::vector<int>& PrimaryChain() const;

    // The orientation (1 to 8, as EXIF numbers them) a property's value stands for: irot turns
    // anticlockwise by quarters; imir exchanges top and bottom (0) or left and right (1), as the
    // format's amended text, libheif and the phones that write it have it.
    static int OrientationOf(const Property& property, int value);
    int ValueOf(int index, std::span<const std::uint8_t> bytes) const;
    // The orientation the chain shows with these values of its properties (by index).
    int OrientationOfChain(const std::vector<int>& chain, const std::map<int, int>& values) const;
    // The orientation the primary picture is shown with, as the bytes hold it.
    int PrimaryOrientation(std::span<const std::uint8_t> bytes) const;

private:
    std::uint32_t m_primary = 0;
    std::optional<std::pair<int, int>> m_primarySize;
    std::map<int, Property> m_properties;
    std::map<std::uint32_t, std::vector<int>> m_chains;
};
