/*
 * Wires a Qt media player to a picture, a play button, a seek bar, a time label and a mute button.
 * TogglePlay only asks the player to play or pause; its playbackStateChanged signal then swaps the
 * icon, shows or hides the picture and emits ActiveChanged. SetEmbedded and SetUnplayable start
 * from SetFile with an empty path, which lets go of the old source. m_bPlayable keeps TogglePlay
 * and PlayOnto from starting without one. Frames go to the video widget or, after PlayOnto, to a
 * sink until the player stops.
 */
#include "views/VideoPlayer.h"

#include "pictures/video/VideoImage.h"
#include "views/QtText.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

VideoPlayer::VideoPlayer(QWidget* parent)
    : QWidget(parent), m_pPlayer(new QMediaPlayer(this)), m_pAudio(new QAudioOutput(this)),
      m_pVideo(new QVideoWidget(this)), m_pPlay(new QToolButton(this)),
      m_pSeek(new QSlider(Qt::Horizontal, this)), m_pTime(new QLabel(this)),
      m_pMute(new QToolButton(this)) {
    setObjectName("videoPlayer");
    m_pPlay->setObjectName("play");
    m_pSeek->setObjectName("seek");
    m_pTime->setObjectName("time");
    m_pMute->setObjectName("mute");
    m_pPlayer->setAudioOutput(m_pAudio);
    m_pPlayer->setVideoOutput(m_pVideo);
    m_pPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_pPlay->setToolTip(QTr("Play (Space)"));
    m_pMute->setCheckable(true);
    m_pMute->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    m_pMute->setToolTip(QTr("Mute"));
    // The keys stay with the image window: Space plays, the arrows step.
    for (QWidget* control : {static_cast<QWidget*>(m_pPlay), static_cast<QWidget*>(m_pSeek),
                             static_cast<QWidget*>(m_pMute)})
        control->setFocusPolicy(Qt::NoFocus);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(4, 2, 4, 2);
    controls->addWidget(m_pPlay);
    controls->addWidget(m_pSeek, 1);
    controls->addWidget(m_pTime);
    controls->addWidget(m_pMute);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pVideo, 1);
    layout->addLayout(controls);
    m_pVideo->hide();

    connect(m_pPlay, &QToolButton::clicked, this, &VideoPlayer::TogglePlay);
    connect(m_pMute, &QToolButton::toggled, this, &VideoPlayer::SetMuted);
    // sliderMoved comes from the user's drag alone, not from setValue, so the position updates
    // below do not seek the player again.
    connect(m_pSeek, &QSlider::sliderMoved, m_pPlayer, &QMediaPlayer::setPosition);
    connect(m_pPlayer, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // The bar counts in milliseconds, as the player does: a video of 12 seconds gives 0 to
        // 12000.
        m_pSeek->setRange(0, static_cast<int>(duration));
        UpdateTime();
    });
    connect(m_pPlayer, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // While the user holds the handle, playback must not pull it away from the pointer.
        if (!m_pSeek->isSliderDown())
            m_pSeek->setValue(static_cast<int>(position));
        UpdateTime();
    });
    connect(m_pPlayer, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                m_pPlay->setIcon(style()->standardIcon(state == QMediaPlayer::PlayingState
                                                           ? QStyle::SP_MediaPause
                                                           : QStyle::SP_MediaPlay));
                const bool active = state != QMediaPlayer::StoppedState;
                // A pause leaves the frames going to PlayOnto's sink; only a stop brings them
                // back. The player gets its video widget again before the sink is given up, and
                // deleteLater puts the deletion off until control returns to the event loop.
                if (!active && m_pElsewhere) {
                    m_pPlayer->setVideoOutput(m_pVideo);
                    m_pElsewhere->deleteLater();
                    m_pElsewhere = nullptr;
                }
                m_pVideo->setVisible(active);
                emit ActiveChanged(active);
            });
    connect(m_pPlayer, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    emit Finished();
            });
    UpdateTime();
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetFile(const QString& path) {
    m_pPlayer->stop();
    m_pPlayer->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    // The buffer goes only after setSource has turned the player away from it, since the player
    // reads from the device without owning it. For a plain file m_pEmbedded is null and the delete
    // does nothing.
    delete m_pEmbedded;
    m_pEmbedded = nullptr;
    m_bPlayable = !path.isEmpty();
    m_pPlay->setEnabled(m_bPlayable);
    m_pSeek->setValue(0);
    UpdateTime();
}

void VideoPlayer::SetEmbedded(QByteArray mp4) {
    SetFile({});
    // The buffer must live as long as the player reads from it, so it is a member, freed by the
    // next SetFile or with this widget. The URL names no real file; it goes along with the device
    // as a hint of the format.
    m_pEmbedded = new QBuffer(this);
    m_pEmbedded->setData(std::move(mp4));
    m_pEmbedded->open(QIODevice::ReadOnly);
    m_pPlayer->setSourceDevice(m_pEmbedded, QUrl("motion.mp4"));
    m_bPlayable = true;
    m_pPlay->setEnabled(true);
    UpdateTime();
}

void VideoPlayer::SetUnplayable(const QString& why) {
    SetFile({});
    // Set after SetFile, whose UpdateTime would otherwise write the time over the reason.
    m_pTime->setText(why);
}

void VideoPlayer::TogglePlay() {
    if (!m_bPlayable)
        return;
    if (IsPlaying())
        m_pPlayer->pause();
    else
        m_pPlayer->play();
}

void VideoPlayer::Stop() {
    m_pPlayer->stop();
}

void VideoPlayer::PlayOnto(std::function<void(const QImage&)> draw) {
    if (!m_bPlayable)
        return;
    // A sink left from an earlier PlayOnto goes first, so its draw gets no more frames.
    delete m_pElsewhere;
    m_pElsewhere = new QVideoSink(this);
    connect(m_pElsewhere, &QVideoSink::videoFrameChanged, this,
            [draw = std::move(draw)](const QVideoFrame& frame) {
                // A frame that cannot be turned into an image gives a null one; draw is spared it
                // and keeps what it last showed.
                const QImage image = frame.toImage();
                if (!image.isNull())
                    draw(image);
            });
    m_pPlayer->setVideoOutput(m_pElsewhere);
    m_pPlayer->play();
}

bool VideoPlayer::IsPlaying() const {
    return m_pPlayer->playbackState() == QMediaPlayer::PlayingState;
}

void VideoPlayer::SetMuted(bool muted) {
    m_pAudio->setMuted(muted);
    // A call from code moves the button too. That emits toggled and enters SetMuted once more, but
    // there the button already has the state, so no further signal follows.
    m_pMute->setChecked(muted);
    m_pMute->setIcon(
        style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
}

bool VideoPlayer::IsMuted() const {
    return m_pAudio->isMuted();
}

QString VideoPlayer::GetTimeText() const {
    // The player counts in milliseconds and DurationText takes seconds: 5000 becomes 5.0.
    return ToQString(VideoImage::DurationText(m_pPlayer->position() / 1000.0)) + " / " +
           ToQString(VideoImage::DurationText(m_pPlayer->duration() / 1000.0));
}

void VideoPlayer::UpdateTime() {
    m_pTime->setText(GetTimeText());
}
