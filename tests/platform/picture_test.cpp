/*
 * Encodes small generated pictures as PNG and JPEG and decodes them again through one shared entry
 * point, DecodePicture. The round-trip tests compare the result with the source, exactly for PNG
 * and within a tolerance for JPEG. The corrupt-input suite starts from a good encoding, damages it
 * in one chosen way and expects an error that carries a message. The last test gives the encoders
 * pictures or qualities they must refuse.
 */
#include "platform/picture.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>

namespace {

using platform::Picture;
using Bytes = std::vector<std::uint8_t>;
using Pixels = platform::PixelBytes;

// A smooth gradient with varying alpha; odd sizes catch row-stride mistakes.
Picture Gradient(int width, int height) {
  // Four bytes per pixel, rows packed without padding. The cast comes first so the whole product
  // is computed as size_t rather than int.
  Picture p{width, height, Pixels(static_cast<size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Both sizes must be at least 2, because the divisors are width - 1 and height - 1. At width
      // 37, x = 1 gives 255 / 36 = 7 and x = 36 gives exactly 255.
      px[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
      px[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
      px[2] = 128;
      // At 37 x 23 the largest x + y is 58, so no source pixel is opaque. An alpha of 255 after
      // decoding can therefore not come from the source.
      px[3] = static_cast<std::uint8_t>((x + y) % 256);
    }
  }
  return p;
}

// Averages the absolute difference over the red, green and blue bytes, skipping each fourth byte.
// It indexes b by a's length, so b must be at least as long, and a must not be empty. A 37 x 23
// picture has 3404 bytes, of which 2553 are counted.
double MeanColourError(const Picture& a, const Picture& b) {
  double total = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    if (i % 4 != 3) total += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  }
  return total / (a.rgba.size() * 3 / 4);
}

// Dereferences the result without checking it, so this helper and Png() are only for input that
// the encoder accepts.
Bytes Jpeg(int quality = 90) {
  return *platform::EncodeJpeg(Gradient(37, 23), quality);
}
Bytes Png() {
  return *platform::EncodePng(Gradient(37, 23));
}

TEST(PictureRoundTrip, PngKeepsEveryPixelAndAlpha) {
  Picture original = Gradient(37, 23);
  auto encoded = platform::EncodePng(original);
  ASSERT_TRUE(encoded.ok()) << encoded.error().message;
  auto decoded = platform::DecodePicture(*encoded);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded->width, 37);
  EXPECT_EQ(decoded->height, 23);
  // Compares the colour bytes of fully transparent pixels too. Pixel (0, 0) is 0, 0, 128 with
  // alpha 0, and its blue must survive, so colours may not be multiplied by alpha on the way.
  EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(PictureRoundTrip, JpegKeepsSizeAndColoursAndDropsAlpha) {
  Picture original = Gradient(37, 23);
  auto decoded = platform::DecodePicture(Jpeg(90));
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  // The sizes are asserted, not just expected, because MeanColourError below reads the decoded
  // buffer by the original's length.
  ASSERT_EQ(decoded->width, 37);
  ASSERT_EQ(decoded->height, 23);
  // JPEG is lossy, so the colours are held to a mean error below 4 levels per channel instead of
  // equality.
  EXPECT_LT(MeanColourError(original, *decoded), 4.0);
  for (size_t i = 3; i < decoded->rgba.size(); i += 4) ASSERT_EQ(decoded->rgba[i], 255) << i;
}

TEST(PictureRoundTrip, JpegQualityIsApplied) {
  Picture noisy = Gradient(64, 64);
  // Only the low byte of i * 131 is used, so i = 2 gives 262, which is 6. The scrambled bytes add
  // fine detail that costs JPEG space, which lets the quality setting show clearly in the file
  // size.
  for (size_t i = 0; i < noisy.rgba.size(); ++i)
    noisy.rgba[i] ^= static_cast<std::uint8_t>(i * 131);
  auto low = platform::EncodeJpeg(noisy, 10);
  auto high = platform::EncodeJpeg(noisy, 95);
  ASSERT_TRUE(low.ok() && high.ok());
  EXPECT_LT(low->size() * 2, high->size());
}

// A PNG whose header claims a huge picture, with a valid checksum so only the size is wrong.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes png = Png();
  // Writes v with the highest byte first, as PNG stores its integers: 100000 is 0x000186A0 and
  // becomes 00 01 86 A0.
  auto put = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put(16, width);  // IHDR data starts after the 8-byte signature, length and type
  put(20, height);
  // The checksum covers the 4-byte chunk type and the 13 data bytes, 17 in all from offset 12, and
  // sits right after them at 29. It must be computed after both sizes are written.
  put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

// Holds a maker rather than finished bytes, so the encoding and the damage happen when the test
// body calls make(), not while the suite is being registered.
struct CorruptCase {
  const char* name;
  std::function<Bytes()> make;
  friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class CorruptPictureTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptPictureTest, GivesAnErrorNotACrash) {
  Bytes bytes = GetParam().make();
  auto decoded = platform::DecodePicture(bytes);
  EXPECT_FALSE(decoded.ok());
  if (!decoded.ok()) {
    EXPECT_FALSE(decoded.error().message.empty());
  }
}

// Rounds down, so a non-empty input loses at least one byte for a fraction below 1: 0.999 of 900
// bytes is 899.1, which leaves 899.
Bytes Cut(Bytes bytes, double kept) {
  bytes.resize(static_cast<size_t>(bytes.size() * kept));
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CorruptPictureTest,
    ::testing::Values(CorruptCase{"Empty", [] { return Bytes{}; }},
                      CorruptCase{"Text", [] { return Bytes{'<', 'h', 't', 'm', 'l', '>'}; }},
                      CorruptCase{"JpegSignatureOnly",
                                  [] {
                                    return Bytes{0xFF, 0xD8, 0xFF};
                                  }},
                      CorruptCase{"JpegHeaderCut", [] { return Cut(Jpeg(), 0.05); }},
                      CorruptCase{"JpegHalf", [] { return Cut(Jpeg(), 0.5); }},
                      CorruptCase{"JpegLastByteMissing", [] { return Cut(Jpeg(), 0.999); }},
                      CorruptCase{"JpegZeroWidth",
                                  [] {
                                    Bytes j = Jpeg();
                                    // The bound i + 8 < j.size() keeps both writes below inside
                                    // the buffer.
                                    for (size_t i = 0; i + 8 < j.size(); ++i) {
                                      if (j[i] == 0xFF &&
                                          j[i + 1] == 0xC0) {  // baseline frame header
                                        // After the two marker bytes come a 2-byte length, 1 byte
                                        // of precision and a 2-byte height, which puts the width
                                        // at offsets 7 and 8.
                                        j[i + 7] = 0;
                                        j[i + 8] = 0;
                                        break;
                                      }
                                    }
                                    return j;
                                  }},
                      CorruptCase{"PngSignatureOnly",
                                  [] { return Cut(Png(), 8.0 / Png().size()); }},
                      CorruptCase{"PngHalf", [] { return Cut(Png(), 0.5); }},
                      CorruptCase{"PngImageDataCut",  // the end chunk and one checksum byte missing
                                  [] {
                                    Bytes p = Png();
                                    // The end chunk has no data, so it takes 4 bytes each for
                                    // length, type and checksum. Those 12 bytes and one more make
                                    // 13.
                                    p.resize(p.size() - 13);
                                    return p;
                                  }},
                      CorruptCase{"PngHeaderChecksum",
                                  [] {
                                    Bytes p = Png();
                                    // Offset 17 is the second-highest width byte, worth 65536 per
                                    // unit, so the claimed width goes from 37 to 65573.
                                    p[17] ^= 0x01;  // width changed, checksum not
                                    return p;
                                  }},
                      CorruptCase{"PngHugeSize", [] { return PngClaiming(100000, 100000); }}),
    [](const auto& info) { return info.param.name; });

TEST(PictureEncoding, RefusesPicturesThatDoNotAddUp) {
  struct Case {
    const char* name;
    Picture picture;
    int quality;
  };
  Picture short_buffer = Gradient(8, 8);
  // An 8 x 8 picture needs 256 bytes; this leaves 255.
  short_buffer.rgba.pop_back();
  // Each case breaks one thing. The negative width comes with 16 bytes, enough for 1 x 4 pixels,
  // so only the sign is wrong.
  const Case cases[] = {
      {"no size", Picture{0, 0, {}}, 75},     {"negative width", Picture{-1, 4, Pixels(16)}, 75},
      {"buffer too short", short_buffer, 75}, {"quality 0", Gradient(8, 8), 0},
      {"quality 101", Gradient(8, 8), 101},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(platform::EncodeJpeg(c.picture, c.quality).ok()) << c.name;
    // Quality 75 marks the cases whose picture is at fault. The other two hold a valid picture
    // with a bad JPEG quality, which EncodePng does not take, so they say nothing about PNG.
    if (c.quality == 75) {
      EXPECT_FALSE(platform::EncodePng(c.picture).ok()) << c.name;
    }
  }
}

}  // namespace
