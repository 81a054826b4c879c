#pragma once

// Brings the light of a PQ or HLG picture into the range of an ordinary (SDR) screen. Graphics
// white is taken at 203 cd/m² (ITU-R BT.2408) and the brightest highlight at 1000 cd/m², the
// peak most HDR pictures are graded for; between them the extended Reinhard curve
// L (1 + L / Lmax²) / (1 + L) rolls the highlights off smoothly instead of clipping them, and
// light beyond the peak is white. Applied to each channel, folded into the picture's tone curve,
// so it costs nothing beyond the colour conversion.
class HdrToneMap {
public:
    static constexpr double kGraphicsWhite = 203.0;
    static constexpr double kPeak = 1000.0;

    // The light of a code value (0 to 1) of the transfer (16 PQ, 18 HLG) in cd/m²: PQ's EOTF
    // (SMPTE ST 2084), or HLG's inverse OETF and the OOTF of a 1000 cd/m² display (gamma 1.2)
    // per channel (ITU-R BT.2100).
    static double Luminance(double code, int transfer);
    // The light of a code value, tone-mapped: 0 to 1 of the screen's white.
    static double DisplayLight(double code, int transfer);
};
