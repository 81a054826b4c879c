#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>

class QAudioOutput;
class QBuffer;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoSink;
class QVideoWidget;

// A video played in the image window through Qt Multimedia (its GStreamer backend on Debian 12):
// the picture, and under it play/pause, a seek bar, the position and length, and mute. It plays
// only when asked (Space, or the button); the window shows the video's representative frame
// until then.
class VideoPlayer : public QWidget {
    Q_OBJECT
public:
    explicit VideoPlayer(QWidget* parent = nullptr);
    ~VideoPlayer() override;

    // The file to play, stopped at its start; an empty path stops and forgets it.
    void SetFile(const QString& path);
    // A video held in memory: a Motion Photo's, read from the still's file.
    void SetEmbedded(QByteArray mp4);
    // Nothing to play, and why, in place of the time.
    void SetUnplayable(const QString& why);
    void TogglePlay();
    // Back at the start, not playing.
    void Stop();
    // Plays the video with each frame handed to draw rather than shown in the player, as the
    // slideshow shows it on its full screen; a stop brings the frames back to the player.
    void PlayOnto(std::function<void(const QImage&)> draw);
    bool IsPlaying() const;
    void SetMuted(bool muted);
    bool IsMuted() const;
    // "0:05 / 0:12".
    QString GetTimeText() const;
    QMediaPlayer* GetPlayer() const { return m_pPlayer; }
    QSlider* GetSeekBar() const { return m_pSeek; }

signals:
    // The video played to its end.
    void Finished();
    // The video is playing or paused on the way (true), or stopped at its start (false).
    void ActiveChanged(bool active);

private:
    void UpdateTime();

    QMediaPlayer* m_pPlayer;
    QAudioOutput* m_pAudio;
    QVideoWidget* m_pVideo;
    QToolButton* m_pPlay;
    QSlider* m_pSeek;
    QLabel* m_pTime;
    QToolButton* m_pMute;
    QBuffer* m_pEmbedded = nullptr;
    QVideoSink* m_pElsewhere = nullptr;
    bool m_bPlayable = true;
};
