/*
 * Pulls a video through FFmpeg: bytes come from the caller's VideoSource through two callbacks,
 * the demuxer cuts them into packets, and Next feeds these to the picture and sound decoders until
 * one picture is ready. The picture lands in a single reused pixel buffer, while sound met on the
 * way piles up until TakeSound collects it. Open has to succeed before Next can deliver anything.
 * Picture errors end the step with a reason; sound errors only silence the track.
 */
#include "platform/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr int kIoBufferSize = 32 * 1024;

// The library's own messages would go to standard error; its errors are kept
// instead, to be told with the failure they explain.
thread_local std::string t_lastLibraryError;

// Keeps the newest message of error level or worse, cut to 511 characters. FFmpeg's levels grow as
// they become less serious, so a warning is above AV_LOG_ERROR and is ignored.
void OnLibraryLog(void* object, int level, const char* format, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  int prefix = 1;
  av_log_format_line(object, level, format, args, line, sizeof line, &prefix);
  t_lastLibraryError = line;
  while (!t_lastLibraryError.empty() && (t_lastLibraryError.back() == '\n' || t_lastLibraryError.back() == '\r'))
    t_lastLibraryError.pop_back();
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  std::string result = text;
  if (!t_lastLibraryError.empty()) result += " (" + t_lastLibraryError + ")";
  return result;
}

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  int n = static_cast<VideoSource*>(opaque)->Read(buffer, size);
  // FFmpeg wants AVERROR_EOF at the end of the data, not the source's 0.
  if (n == 0) return AVERROR_EOF;
  return n < 0 ? AVERROR(EIO) : n;
}

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
  VideoSource* source = static_cast<VideoSource*>(opaque);
  if (whence & AVSEEK_SIZE) return source->Size();
  whence &= ~AVSEEK_FORCE;
  int64_t target = offset;
  // Offsets from the end are normally negative: size 1000 and offset -100 give 900.
  if (whence == SEEK_END) target = source->Size() + offset;
  if (whence == SEEK_CUR) return -1;  // the library asks for SEEK_SET and SEEK_END only
  return source->Seek(target) ? target : -1;
}

}  // namespace

// The sound track: decoded and converted to 16-bit stereo as its packets come.
struct SoundTrack {
  AVCodecContext* codec = nullptr;
  SwrContext* converter = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  std::vector<int16_t> samples;

  ~SoundTrack() { Close(); }
  // The free functions accept null and reset the pointers, so closing twice does no harm. Samples
  // already decoded stay for TakeSound.
  void Close() {
    swr_free(&converter);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    stream = -1;
  }
  // Above any real recording's rate: a damaged file that claims more would
  // have the resampler build its filter for seconds before the first frame.
  static constexpr int kMaxSourceSoundRate = 384000;
  bool Open(AVFormatContext* format) {
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    // On failure stream holds a negative error code, not necessarily -1, which is why the checks
    // elsewhere test the sign.
    if (stream < 0 || !decoder) return false;
    codec = avcodec_alloc_context3(decoder);
    frame = av_frame_alloc();
    if (!codec || !frame || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0 || codec->sample_rate <= 0 ||
        codec->sample_rate > kMaxSourceSoundRate) {
      Close();
      return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (codec->ch_layout.nb_channels <= 0) av_channel_layout_default(&codec->ch_layout, 1);
    if (swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_S16, kVideoSoundRate, &codec->ch_layout,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(converter) < 0) {
      Close();
      return false;
    }
    return true;
  }
  // A packet of the track; a decoding failure drops the sound.
  void Decode(const AVPacket* packet) {
    if (stream < 0) return;
    if (avcodec_send_packet(codec, packet) < 0) {
      Close();
      return;
    }
    while (avcodec_receive_frame(codec, frame) >= 0) {
      // An upper limit, not the exact count: with most 1000 and made 941, the vector grows by 2000
      // values for two channels and is then cut back to 1882.
      int most = swr_get_out_samples(converter, frame->nb_samples);
      if (most <= 0) continue;
      size_t at = samples.size();
      samples.resize(at + size_t(most) * 2);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data() + at)};
      int made = swr_convert(converter, out, most, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      samples.resize(at + size_t(made > 0 ? made : 0) * 2);
      av_frame_unref(frame);
    }
  }
};

struct VideoDecoder::State {
  std::unique_ptr<VideoSource> source;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool flushed = false;
  int decoded = 0;
  std::vector<uint8_t> pixels;
  // The picture size the pixel buffer was made for: the codec's own size
  // follows a later header, the buffer does not.
  int width = 0, height = 0;
  int pitch = 0;
  SoundTrack sound;

  // Users go before what they use. avformat_close_input leaves the caller's own io alone, so it is
  // freed afterwards, its buffer through io->buffer because FFmpeg may have replaced the one
  // allocated in Open. The source is a member and outlives this body.
  ~State() {
    sound.Close();
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

// Starts from a fresh State, dropping any earlier video. Width and height are stored only after
// the last check, so they read 0 after a failure.
bool VideoDecoder::Open(std::unique_ptr<VideoSource> source, const char* name, std::string& error) {
  av_log_set_callback(OnLibraryLog);
  t_lastLibraryError.clear();
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.source = std::move(source);
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  s.io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, s.source.get(), ReadPacket, nullptr, SeekSource)
                : nullptr;
  s.format = avformat_alloc_context();
  if (!s.io || !s.format) {
    if (!s.io) av_free(buffer);
    error = "out of memory";
    return false;
  }
  s.format->pb = s.io;
  // On failure this frees the format context and sets the pointer to null, so ~State does not free
  // it again.
  int code = avformat_open_input(&s.format, name, nullptr, nullptr);
  if (code < 0) {
    error = ErrorText(code);
    return false;
  }
  code = avformat_find_stream_info(s.format, nullptr);
  if (code < 0) {
    error = ErrorText(code);
    return false;
  }
  const AVCodec* decoder = nullptr;
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (s.stream < 0 || !decoder) {
    error = s.stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its picture" : "no picture in it";
    return false;
  }
  s.codec = avcodec_alloc_context3(decoder);
  if (!s.codec || avcodec_parameters_to_context(s.codec, s.format->streams[s.stream]->codecpar) < 0) {
    error = "bad picture parameters";
    return false;
  }
  // One thread keeps the decoding on the caller's thread, where t_lastLibraryError is read.
  s.codec->thread_count = 1;
  code = avcodec_open2(s.codec, decoder, nullptr);
  if (code < 0) {
    error = ErrorText(code);
    return false;
  }
  // The limit also bounds the pixel buffer: 8192 * 4 * 8192 bytes is 256 MiB.
  if (s.codec->width <= 0 || s.codec->height <= 0 || s.codec->width > 8192 || s.codec->height > 8192) {
    error = "picture size out of range";
    return false;
  }
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.packet || !s.frame) {
    error = "out of memory";
    return false;
  }
  s.width = s.codec->width;
  s.height = s.codec->height;
  s.pitch = s.width * 4;
  s.pixels.assign(size_t(s.pitch) * size_t(s.height), 0);
  // A video without usable sound still opens; HasSound tells the difference.
  s.sound.Open(s.format);
  return true;
}

int VideoDecoder::Width() const { return state_ ? state_->width : 0; }
int VideoDecoder::Height() const { return state_ ? state_->height : 0; }

int VideoDecoder::DeclaredFrames() const {
  if (!state_ || !state_->format || state_->stream < 0) return 0;
  int64_t n = state_->format->streams[state_->stream]->nb_frames;
  return n > 0 && n < (1 << 30) ? int(n) : 0;
}

int VideoDecoder::FramesDecoded() const { return state_ ? state_->decoded : 0; }

VideoDecoder::Step VideoDecoder::Next(double& time, std::string& error) {
  if (!state_ || !state_->frame) {
    error = "not open";
    return Step::Error;
  }
  State& s = *state_;
  t_lastLibraryError.clear();
  for (;;) {
    // Asks for a picture before reading on, since one packet may yield several or none. EAGAIN
    // means the decoder needs more input.
    int code = avcodec_receive_frame(s.codec, s.frame);
    if (code == AVERROR_EOF) return Step::End;
    if (code >= 0) break;
    if (code != AVERROR(EAGAIN)) {
      error = ErrorText(code);
      return Step::Error;
    }
    if (s.flushed) return Step::End;
    code = av_read_frame(s.format, s.packet);
    if (code == AVERROR_EOF) {
      // Null packets tell both decoders that no more data follow, so they release the frames they
      // still hold; the loop then collects the remaining pictures.
      s.flushed = true;
      avcodec_send_packet(s.codec, nullptr);
      s.sound.Decode(nullptr);
      continue;
    }
    if (code < 0) {
      error = ErrorText(code);
      return Step::Error;
    }
    if (s.packet->stream_index == s.stream)
      code = avcodec_send_packet(s.codec, s.packet);
    else if (s.packet->stream_index == s.sound.stream)
      s.sound.Decode(s.packet);
    av_packet_unref(s.packet);
    // After a sound packet code still holds the result of av_read_frame, so a sound failure does
    // not stop the picture.
    if (code < 0 && code != AVERROR(EAGAIN)) {
      error = ErrorText(code);
      return Step::Error;
    }
  }
  AVFrame* f = s.frame;
  // sws_scale writes f->height rows into a buffer sized in Open, so a larger picture would run
  // past its end.
  if (f->width != s.width || f->height != s.height) {
    error = "the picture changes its size";
    return Step::Error;
  }
  s.scaler = sws_getCachedContext(s.scaler, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                  AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
  if (!s.scaler) {
    error = "unsupported picture format";
    return Step::Error;
  }
  uint8_t* planes[4] = {s.pixels.data(), nullptr, nullptr, nullptr};
  int pitches[4] = {s.pitch, 0, 0, 0};
  sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, pitches);
  AVRational base = s.format->streams[s.stream]->time_base;
  AVRational rate = s.format->streams[s.stream]->avg_frame_rate;
  // A stamp of 3000 with base 1/90000 is 0.0333 s. Without a stamp the frame count serves: at
  // 30000/1001 frames per second, frame 30 falls at 1.001 s, and with no rate 25 per second is
  // assumed.
  if (f->best_effort_timestamp != AV_NOPTS_VALUE && base.den != 0)
    time = double(f->best_effort_timestamp) * av_q2d(base);
  else
    time = rate.num > 0 ? s.decoded * av_q2d(av_inv_q(rate)) : s.decoded / 25.0;
  int64_t start = s.format->streams[s.stream]->start_time;
  if (start != AV_NOPTS_VALUE && base.den != 0) time -= double(start) * av_q2d(base);
  // Counted after the time is worked out, so the first frame is number 0.
  ++s.decoded;
  av_frame_unref(f);
  return Step::Frame;
}

bool VideoDecoder::HasSound() const { return state_ && state_->sound.stream >= 0; }

void VideoDecoder::TakeSound(std::vector<int16_t>& out) {
  if (!state_) return;
  std::vector<int16_t>& samples = state_->sound.samples;
  out.insert(out.end(), samples.begin(), samples.end());
  samples.clear();
}

// The same buffer serves each frame: the next call of Next may overwrite it, so copy what must
// last.
const uint8_t* VideoDecoder::Pixels() const { return state_ ? state_->pixels.data() : nullptr; }
int VideoDecoder::Pitch() const { return state_ ? state_->pitch : 0; }
