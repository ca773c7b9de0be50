/*
 * Makes short MP4 clips with FFmpeg and keeps them in the videos table, encoding a clip when it is
 * first asked for. LoadOrMakeVideo checks the name and looks in the table; on a miss
 * EncodeDemoClip has WriteClip write a scratch file, reads it back and removes it. WriteClip feeds
 * a video and an audio track in turn through Encode, which passes finished packets to the muxer.
 * FFmpeg needs this order: tracks, header, packets, flushed encoders, trailer. The database lock
 * is not held while encoding.
 */
#include "devserver/demo_video.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace devserver {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSampleRate = 44100;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FormatCloser {
  void operator()(AVFormatContext* oc) const {
    // Freeing the context does not close the output file, so that comes first. The pointer is
    // still null if a track failed before the file was opened.
    if (oc->pb) avio_closep(&oc->pb);
    avformat_free_context(oc);
  }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;

// One encoder and the stream it feeds.
struct Track {
  Codec codec;
  // Belongs to the format context, which frees it.
  AVStream* stream = nullptr;
};

// Sends `frame` (null: the end) and writes every packet that comes out.
Status Encode(AVFormatContext* oc, Track& track, AVFrame* frame) {
  int rc = avcodec_send_frame(track.codec.get(), frame);
  if (rc < 0) return Status::Fail("encoding: " + AvError(rc));
  std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
  // One frame may yield no packet, one or several. EAGAIN means the encoder wants more input and
  // EOF that it is flushed, so both end the loop normally. Draining it each time leaves room for
  // the next frame.
  for (;;) {
    rc = avcodec_receive_packet(track.codec.get(), packet.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return Status::Ok();
    if (rc < 0) return Status::Fail("encoding: " + AvError(rc));
    // The muxer may choose its own time base when it writes the header. With 1/25 in the encoder
    // and 1/12800 in the stream, timestamp 3 becomes 1536.
    av_packet_rescale_ts(packet.get(), track.codec->time_base, track.stream->time_base);
    packet->stream_index = track.stream->index;
    // This call takes over the packet's data and leaves the packet blank, ready for the next
    // round.
    rc = av_interleaved_write_frame(oc, packet.get());
    if (rc < 0) return Status::Fail("writing: " + AvError(rc));
  }
}

Result<Track> OpenTrack(AVFormatContext* oc, const char* encoder_name, AVCodecID fallback,
                        const std::function<void(AVCodecContext*)>& configure) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(encoder_name);
  // Any encoder for the same format will do if the named one is not built in.
  if (!encoder) encoder = avcodec_find_encoder(fallback);
  if (!encoder) return Result<Track>::Fail(std::string("no encoder ") + encoder_name);
  Track track;
  track.codec.reset(avcodec_alloc_context3(encoder));
  track.stream = avformat_new_stream(oc, nullptr);
  if (!track.codec || !track.stream) return Result<Track>::Fail("out of memory");
  // Settings and flags must be in place before avcodec_open2, which fixes them.
  configure(track.codec.get());
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) track.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(track.codec.get(), encoder, nullptr);
  if (rc < 0) return Result<Track>::Fail(std::string(encoder_name) + ": " + AvError(rc));
  // Copied after opening, because only then does the encoder have its header data for the
  // container.
  rc = avcodec_parameters_from_context(track.stream->codecpar, track.codec.get());
  if (rc < 0) return Result<Track>::Fail(AvError(rc));
  track.stream->time_base = track.codec->time_base;
  return track;
}

// Frame `index`: the clip's colour, its label, the frame's number and a bar that crosses it, so
// that a decoded frame shows which one it is.
void DrawFrame(const DemoClipSpec& spec, int index, AVFrame* frame) {
  Canvas canvas(spec.width, spec.height, spec.colour);
  const Rgb ink = Contrasting(spec.colour);
  canvas.DrawLabel(spec.label, spec.width / 2, spec.height / 3, 3, ink);
  canvas.DrawLabel(std::to_string(index + 1) + "/" + std::to_string(spec.frames), spec.width / 2,
                   spec.height * 3 / 5, 2, ink);
  const int bar = std::max(4, spec.width / 16);
  // At width 320 the bar is 20 wide and travels 300: with 11 frames, frame index 5 puts it at 150
  // and index 10 at 300, touching the right edge. The max avoids dividing by zero in a clip of one
  // frame.
  const int x = (spec.width - bar) * index / std::max(1, spec.frames - 1);
  canvas.FillRect(x, spec.height - spec.height / 8, bar, spec.height / 8, ink);
  // BT.601 studio range, which every decoder assumes for H.264 without colour tags.
  const uint8_t* rgb = canvas.pixels();
  for (int y = 0; y < spec.height; ++y) {
    for (int x2 = 0; x2 < spec.width; ++x2) {
      const uint8_t* p = rgb + (static_cast<size_t>(y) * spec.width + x2) * 3;
      // Black gives 16 and white 235, the ends of the studio range, so the result fits a byte.
      const int luma = ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16;
      // Rows are found through linesize, which can exceed the width because FFmpeg pads them.
      frame->data[0][y * frame->linesize[0] + x2] = static_cast<uint8_t>(luma);
      // YUV420P stores one U and one V for each block of four pixels; the block's top left pixel
      // supplies them.
      if (y % 2 == 0 && x2 % 2 == 0) {
        // For any grey the weights cancel and both values are 128. Negative sums round down in the
        // shift: pure red gives -38, so U is 90.
        const int u = ((-38 * p[0] - 74 * p[1] + 112 * p[2] + 128) >> 8) + 128;
        const int v = ((112 * p[0] - 94 * p[1] - 18 * p[2] + 128) >> 8) + 128;
        frame->data[1][(y / 2) * frame->linesize[1] + x2 / 2] = static_cast<uint8_t>(u);
        frame->data[2][(y / 2) * frame->linesize[2] + x2 / 2] = static_cast<uint8_t>(v);
      }
    }
  }
}

Status WriteClip(const DemoClipSpec& spec, const std::string& path) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_alloc_output_context2(&raw, nullptr, "mp4", path.c_str());
  if (rc < 0 || !raw) return Status::Fail("mp4 muxer: " + AvError(rc));
  // Declared before the tracks, so the encoders are freed first and the context last.
  std::unique_ptr<AVFormatContext, FormatCloser> oc(raw);

  Result<Track> video = OpenTrack(oc.get(), "libx264", AV_CODEC_ID_H264, [&](AVCodecContext* c) {
    c->width = spec.width;
    c->height = spec.height;
    c->time_base = AVRational{1, spec.fps};
    c->framerate = AVRational{spec.fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most one second passes between key frames, which keeps seeking quick.
    c->gop_size = spec.fps;
    c->max_b_frames = 0;
    // Baseline plays on every phone; the picture is flat, so a fast preset loses nothing.
    av_opt_set(c->priv_data, "profile", "baseline", 0);
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
  });
  if (!video.ok()) return Status::Fail(video.error());
  Result<Track> audio = OpenTrack(oc.get(), "aac", AV_CODEC_ID_AAC, [&](AVCodecContext* c) {
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = kSampleRate;
    c->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    c->bit_rate = 64000;
    c->time_base = AVRational{1, kSampleRate};
  });
  if (!audio.ok()) return Status::Fail(audio.error());

  rc = avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) return Status::Fail("opening " + path + ": " + AvError(rc));
  AVDictionary* options = nullptr;
  // Moves the index to the front, so that playback can begin before the whole clip has arrived.
  // The muxer rereads its output for this, which calls for a real file.
  av_dict_set(&options, "movflags", "+faststart", 0);
  rc = avformat_write_header(oc.get(), &options);
  // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
  // success and failure alike.
  av_dict_free(&options);
  if (rc < 0) return Status::Fail("mp4 header: " + AvError(rc));

  Frame picture(av_frame_alloc());
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = spec.width;
  picture->height = spec.height;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return Status::Fail("out of memory");

  // The audio encoder states how many samples it wants in a frame once it is open; 0 means it sets
  // no size.
  const int chunk = audio->codec->frame_size > 0 ? audio->codec->frame_size : 1024;
  Frame sound(av_frame_alloc());
  sound->format = AV_SAMPLE_FMT_FLTP;
  sound->sample_rate = kSampleRate;
  sound->nb_samples = chunk;
  av_channel_layout_copy(&sound->ch_layout, &audio->codec->ch_layout);
  if (av_frame_get_buffer(sound.get(), 0) < 0) return Status::Fail("out of memory");

  const int64_t total_samples = static_cast<int64_t>(spec.frames) * kSampleRate / spec.fps;
  int64_t samples = 0;
  for (int i = 0; i < spec.frames; ++i) {
    // The encoder may still hold the previous buffer. This gives the frame a buffer of its own in
    // that case, so drawing does not alter a picture waiting to be encoded.
    if (av_frame_make_writable(picture.get()) < 0) return Status::Fail("out of memory");
    DrawFrame(spec, i, picture.get());
    // The time base is one frame, so the index is the timestamp; for sound it is the sample count.
    picture->pts = i;
    if (Status s = Encode(oc.get(), video.value(), picture.get()); !s.ok()) return s;
    // Sound up to the end of this frame.
    const int64_t until = static_cast<int64_t>(i + 1) * kSampleRate / spec.fps;
    // Keeps the tracks close together in the file. At 25 frames a second one picture lasts 1764
    // samples, so with chunks of 1024 the first picture is followed by two chunks, up to 2048.
    // Chunks are always whole, so the sound may run slightly past the last picture.
    while (samples < until && samples < total_samples) {
      if (av_frame_make_writable(sound.get()) < 0) return Status::Fail("out of memory");
      auto* out = reinterpret_cast<float*>(sound->data[0]);
      for (int k = 0; k < chunk; ++k) {
        // Time counts from the start of the clip, not of the chunk, so the sine wave goes on
        // without clicks between chunks.
        const double t = static_cast<double>(samples + k) / kSampleRate;
        out[k] = static_cast<float>(0.25 * std::sin(2 * kPi * spec.tone_hz * t));
      }
      sound->pts = samples;
      if (Status s = Encode(oc.get(), audio.value(), sound.get()); !s.ok()) return s;
      samples += chunk;
    }
  }
  // A null frame makes the encoder release what it still holds, which must be written before the
  // trailer closes the file.
  if (Status s = Encode(oc.get(), video.value(), nullptr); !s.ok()) return s;
  if (Status s = Encode(oc.get(), audio.value(), nullptr); !s.ok()) return s;
  rc = av_write_trailer(oc.get());
  if (rc < 0) return Status::Fail("mp4 trailer: " + AvError(rc));
  return Status::Ok();
}

std::mutex& MakingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string> StoredVideo(Database& db, const std::string& name) {
  // Takes the database lock itself, and the mutex is not recursive, so the caller must not hold
  // it. A failed query looks the same as a missing clip.
  auto lock = db.Lock();
  Statement q = db.Prepare("SELECT bytes FROM videos WHERE name = ?");
  q.Bind(name);
  if (!q.Step()) return std::nullopt;
  return q.BlobBytes(0);
}

}  // namespace

Result<std::string> EncodeDemoClip(const DemoClipSpec& spec, const std::string& scratch_dir) {
  // With the process id, this keeps scratch names apart between threads and between processes that
  // share the directory.
  static std::atomic<unsigned> serial{0};
  av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are of no use here
  const std::filesystem::path path =
      std::filesystem::path(scratch_dir) /
      ("paseo-clip-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".mp4");
  const Status written = WriteClip(spec, path.string());
  std::string bytes;
  if (written.ok()) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  // Runs after a failed encoding too, so no partial file stays behind; an error in removing is
  // ignored.
  std::filesystem::remove(path, ignored);
  if (!written.ok()) return Result<std::string>::Fail(written.error);
  if (bytes.empty()) return Result<std::string>::Fail("the clip could not be read back");
  return bytes;
}

bool IsVideoName(const std::string& name, int count) {
  constexpr std::string_view kPrefix = "video-", kSuffix = ".mp4";
  // The length test leaves at least one character between prefix and suffix, so reading the first
  // one below is valid.
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix))
    return false;
  const char* first = name.data() + kPrefix.size();
  const char* last = name.data() + name.size() - kSuffix.size();
  // Allows one spelling for each number; otherwise "video-01.mp4" would be a second name for clip
  // 1.
  if (*first == '0') return false;
  int number = 0;
  const auto [end, ec] = std::from_chars(first, last, number);
  // Requires the whole middle part to be a number: "video-2x.mp4" stops early, and a value too
  // large for int sets ec.
  return ec == std::errc() && end == last && number >= 1 && number <= count;
}

DemoClipSpec DemoClipFor(int number) {
  static constexpr Rgb kColours[] = {{36, 99, 160}, {170, 60, 50}, {46, 130, 80}, {130, 80, 150}};
  DemoClipSpec spec;
  spec.label = "VIDEO " + std::to_string(number);
  // Numbers count from 1, and the colours repeat after four: clip 5 looks like clip 1 but has its
  // own label and tone.
  spec.colour = kColours[(number - 1) % std::size(kColours)];
  spec.tone_hz = 330 + 110 * number;
  return spec;
}

Result<std::string> LoadOrMakeVideo(Database& db, const std::string& name,
                                    const std::string& scratch_dir) {
  // Besides refusing unknown names, this ensures that the std::stoi below finds a number that fits
  // an int.
  if (!IsVideoName(name, kDemoVideos)) return Result<std::string>::Fail("no video named " + name);
  if (auto stored = StoredVideo(db, name)) return *stored;
  // One encoding at a time; the others wait for it and then find it stored.
  std::lock_guard<std::mutex> making(MakingMutex());
  // Looked up again because another thread may have stored the clip while this one waited for the
  // mutex.
  if (auto stored = StoredVideo(db, name)) return *stored;
  const int number = std::stoi(name.substr(6));
  Result<std::string> clip = EncodeDemoClip(DemoClipFor(number), scratch_dir);
  if (!clip.ok()) return clip;
  auto lock = db.Lock();
  Statement insert = db.Prepare("INSERT OR REPLACE INTO videos (name, bytes) VALUES (?, ?)");
  // The bytes are copied when bound, so the clip can still be returned afterwards.
  insert.Bind(name, Blob{clip->data(), clip->size()});
  if (Status s = insert.Run(); !s.ok()) return Result<std::string>::Fail(s.error);
  return clip;
}

}  // namespace devserver
