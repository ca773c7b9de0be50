/*
 * Feeds a video's bytes through FFmpeg on one thread and hands the results to callers through two
 * bounded queues. Decode reads packets in file order, drain passes each one to its decoder, and
 * take_picture or take_sound converts what comes out and blocks in Wait until its queue has room.
 * FrameDue, ReadSamples and SetSoundWanted make room and signal room_, which lets the thread go
 * on. mutex_ guards the queues and the flags; the FFmpeg objects are locals of Decode, used by
 * that thread alone, and need no lock.
 */
#include "platform/video_decoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr int kIoBuffer = 32 * 1024;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The video's bytes as FFmpeg's input: reads and seeks within memory, never past the end.
struct MemoryInput {
  const std::string* bytes;
  std::size_t at = 0;

  // A read may return less than asked near the end. `at` never passes the size, as Seek refuses
  // such targets, so the subtraction cannot wrap around.
  static int Read(void* opaque, std::uint8_t* buffer, int size) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const std::size_t left = in->bytes->size() - in->at;
    if (left == 0) return AVERROR_EOF;
    const std::size_t n = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, in->bytes->data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
  }
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<std::int64_t>(in->bytes->size());
    // FFmpeg asks for the total length through the same callback; the position must not move then.
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size;
    std::int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        break;
      case SEEK_CUR:
        target = static_cast<std::int64_t>(in->at) + offset;
        break;
      case SEEK_END:
        target = size + offset;
        break;
      default:
        return -1;
    }
    // Landing exactly on the end is allowed: the next Read then reports the end of file.
    if (target < 0 || target > size) return -1;
    in->at = static_cast<std::size_t>(target);
    return target;
  }
};

struct Closers {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
  // The buffer is freed through the context, not through the pointer first allocated, because
  // FFmpeg may have replaced it; avio_context_free leaves it alone.
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
  void operator()(AVFrame* f) const { av_frame_free(&f); }
  void operator()(AVPacket* p) const { av_packet_free(&p); }
  void operator()(SwsContext* s) const { sws_freeContext(s); }
  void operator()(SwrContext* s) const { swr_free(&s); }
};
template <class T>
using Owned = std::unique_ptr<T, Closers>;

// Opens the decoder of stream `index`; none when there is no such stream or no decoder.
Owned<AVCodecContext> OpenDecoder(AVFormatContext* format, int index) {
  // av_find_best_stream answers a missing stream with a negative code, which ends up here as "no
  // decoder".
  if (index < 0) return nullptr;
  const AVCodecParameters* parameters = format->streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) return nullptr;
  Owned<AVCodecContext> context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), parameters) < 0) return nullptr;
  context->thread_count = 1;  // one worker per video is enough for a carousel's clip
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

// The largest size of the picture's shape within the bounds, even in both directions.
void FitWithin(int width, int height, int max_width, int max_height, int& out_w, int& out_h) {
  // The 1.0 keeps a small video at its own size instead of enlarging it.
  const double scale = std::min(
      {1.0, static_cast<double>(max_width) / width, static_cast<double>(max_height) / height});
  // Clearing the lowest bit rounds down to even, and 2 is the floor for very thin shapes. A
  // 500x375 picture within 250x250 has scale 0.5: the width stays 250, the height goes from 187.5
  // to 187 to 186.
  out_w = std::max(2, static_cast<int>(width * scale) & ~1);
  out_h = std::max(2, static_cast<int>(height * scale) & ~1);
}

}  // namespace

// thread_ is the last member, so the bytes, mutex and queues exist before Run touches them. The
// bounds are raised to 2 to agree with the smallest size FitWithin gives.
VideoDecoder::VideoDecoder(std::string bytes, int max_width, int max_height)
    : bytes_(std::move(bytes)),
      max_width_(std::max(2, max_width)),
      max_height_(std::max(2, max_height)),
      thread_([this] { Run(); }) {}

// The flag is set under the lock so that a thread about to sleep in Wait cannot miss it. The
// thread looks at it only in Wait, so the join can last until the next picture or piece of sound
// gets there.
VideoDecoder::~VideoDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  thread_.join();
}

std::optional<VideoFrame> VideoDecoder::FrameDue(double seconds) {
  std::optional<VideoFrame> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With pictures at 0.00, 0.04 and 0.08 and `seconds` at 0.05, the first is overwritten, the
    // second returned and the third left queued.
    while (!frames_.empty() && frames_.front().seconds <= seconds) {
      due = std::move(frames_.front());
      frames_.pop_front();
    }
  }
  if (due) room_.notify_all();
  return due;
}

std::size_t VideoDecoder::ReadSamples(std::int16_t* out, std::size_t count) {
  std::size_t n = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    n = std::min(count, samples_.size());
    std::copy_n(samples_.begin(), n, out);
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (n > 0) room_.notify_all();
  return n;
}

// The signal matters when sound is turned off: a thread waiting for room for samples may then drop
// them and return to the pictures.
void VideoDecoder::SetSoundWanted(bool wanted) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sound_wanted_ = wanted;
    if (!wanted) samples_.clear();
  }
  room_.notify_all();
}

std::optional<std::string> VideoDecoder::failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

// ended_ is also set after a failure, so a video that could not be read counts as finished too.
bool VideoDecoder::finished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_ && frames_.empty() && samples_.empty();
}

bool VideoDecoder::has_sound() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sound_;
}

std::size_t VideoDecoder::queued_bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t total = samples_.size() * sizeof(std::int16_t);
  for (const VideoFrame& f : frames_) total += f.rgba.size();
  return total;
}

void VideoDecoder::Run() {
  Decode();
  std::lock_guard<std::mutex> lock(mutex_);
  ended_ = true;
}

// False when stopping; otherwise waits until `room` holds.
bool VideoDecoder::Wait(const std::function<bool()>& room) {
  std::unique_lock<std::mutex> lock(mutex_);
  room_.wait(lock, [&] { return stopping_ || room(); });
  return !stopping_;
}

// The declaration order is the ownership order: locals go in reverse, so the format closes while
// `io` and `input` still exist.
void VideoDecoder::Decode() {
  const auto fail = [this](std::string why) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first reason is kept. The lambda locks mutex_, so it must not be called with the lock
    // held.
    if (!failure_) failure_ = std::move(why);
  };
  if (bytes_.empty()) return fail("no bytes");
  MemoryInput input{&bytes_};
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBuffer));
  Owned<AVIOContext> io(avio_alloc_context(buffer, kIoBuffer, 0, &input, &MemoryInput::Read,
                                           nullptr, &MemoryInput::Seek));
  // Until a context exists nothing owns the buffer, so it is freed by hand here.
  if (!io) {
    av_free(buffer);
    return fail("out of memory");
  }
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) return fail("out of memory");
  raw->pb = io.get();
  // Tells FFmpeg that pb is the caller's, so closing the format leaves it for `io` to free.
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the containers a carousel's video comes in, and nothing opened beside the bytes: a
  // playlist or reference format would otherwise fetch or read what the video names.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm", 0);
  av_dict_set(&options, "protocol_whitelist", "none", 0);
  const int opened = avformat_open_input(&raw, nullptr, nullptr, &options);
  av_dict_free(&options);
  // A failed open has already freed `raw`, which is why `format` takes ownership only after this
  // check.
  if (opened < 0) return fail("not a video container (" + AvError(opened) + ")");
  Owned<AVFormatContext> format(raw);
  if (int rc = avformat_find_stream_info(format.get(), nullptr); rc < 0)
    return fail("no streams (" + AvError(rc) + ")");

  const int video_index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio_index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  Owned<AVCodecContext> video = OpenDecoder(format.get(), video_index);
  if (!video || video->width <= 0 || video->height <= 0)
    return fail(video_index < 0 ? "no video stream" : "no decoder for its video");
  Owned<AVCodecContext> audio = OpenDecoder(format.get(), audio_index);
  Owned<SwrContext> resampler;
  // Sound is optional: without a decoder or a working resampler, `resampler` stays null, sound
  // packets are skipped and the pictures still play.
  if (audio) {
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr) == 0 &&
        swr_init(swr) == 0) {
      resampler.reset(swr);
    } else {
      swr_free(&swr);
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sound_ = resampler != nullptr;
  }

  int out_w = 0, out_h = 0;
  FitWithin(video->width, video->height, max_width_, max_height_, out_w, out_h);
  Owned<SwsContext> scaler;
  const AVRational video_base = format->streams[video_index]->time_base;
  Owned<AVPacket> packet(av_packet_alloc());
  Owned<AVFrame> frame(av_frame_alloc());
  if (!packet || !frame) return fail("out of memory");
  int pictures = 0;

  const auto take_picture = [&]() -> bool {
    if (!scaler || frame->width != video->width || frame->height != video->height) {
      // The size may change inside a stream; the picture stays within the bounds.
      FitWithin(frame->width, frame->height, max_width_, max_height_, out_w, out_h);
      scaler.reset(sws_getContext(frame->width, frame->height,
                                  static_cast<AVPixelFormat>(frame->format), out_w, out_h,
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
      if (!scaler) return false;
    }
    VideoFrame out;
    out.width = out_w;
    out.height = out_h;
    out.rgba.resize(static_cast<std::size_t>(out_w) * out_h * 4);
    std::uint8_t* planes[1] = {out.rgba.data()};
    const int strides[1] = {out_w * 4};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    const std::int64_t pts = frame->best_effort_timestamp;
    // Timestamps count in units of the stream's time base: 1500 at 1/1000 is 1.5 s. Without one,
    // 24 pictures a second are assumed, so a picture with 12 before it is due at 0.5 s.
    out.seconds = pts == AV_NOPTS_VALUE ? pictures / 24.0 : pts * av_q2d(video_base);
    ++pictures;
    if (!Wait([this] { return frames_.size() < kQueuedFrames; })) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.push_back(std::move(out));
    return true;
  };
  const auto take_sound = [&]() -> bool {
    const int room = swr_get_out_samples(resampler.get(), frame->nb_samples);
    if (room <= 0) return true;
    // FFmpeg counts samples per channel while the vector counts single values, so a `room` of 1000
    // needs 2000. `room` is an upper bound; the resize below cuts it to what was converted.
    std::vector<std::int16_t> out(static_cast<std::size_t>(room) * kChannels);
    std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
    const int got =
        swr_convert(resampler.get(), planes, room,
                    const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0) return true;
    out.resize(static_cast<std::size_t>(got) * kChannels);
    // With 42500 samples queued, a piece of 2048 would make 44548, over the limit of 44100, so it
    // waits until 42052 or fewer remain. An empty queue takes a piece of whatever size, since one
    // above the limit would otherwise wait for ever.
    if (!Wait([&] {
          return !sound_wanted_ || samples_.size() + out.size() <= kQueuedSamples ||
                 samples_.empty();
        }))
      return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked again because the sound may have been turned off between Wait and this lock.
    if (sound_wanted_) samples_.insert(samples_.end(), out.begin(), out.end());
    return true;
  };
  // Sends `packet` (null: the end) to `codec` and takes what comes out; false to stop.
  const auto drain = [&](AVCodecContext* codec, AVPacket* p, bool is_video) -> bool {
    if (avcodec_send_packet(codec, p) < 0 && is_video) {
      // A damaged packet: skipped, as players do; the rest may still decode.
      return true;
    }
    for (;;) {
      const int rc = avcodec_receive_frame(codec, frame.get());
      // EAGAIN means the decoder wants another packet, EOF that it has been emptied after the null
      // packet.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return true;
      const bool ok = is_video ? take_picture() : take_sound();
      av_frame_unref(frame.get());
      if (!ok) return false;
    }
  };

  for (;;) {
    const int rc = av_read_frame(format.get(), packet.get());
    if (rc < 0) break;  // the end, or a cut-off file: what was read is shown
    bool go_on = true;
    if (packet->stream_index == video_index) {
      go_on = drain(video.get(), packet.get(), true);
    } else if (resampler && packet->stream_index == audio_index) {
      go_on = drain(audio.get(), packet.get(), false);
    }
    av_packet_unref(packet.get());
    if (!go_on) return;
  }
  // Decoders hold some pictures back to put them in order; the null packet releases them, or the
  // clip would lose its last ones.
  if (!drain(video.get(), nullptr, true)) return;
  if (resampler) drain(audio.get(), nullptr, false);
  // A file with sound alone counts as a failure.
  if (pictures == 0) fail("no picture could be decoded");
}

}  // namespace platform
