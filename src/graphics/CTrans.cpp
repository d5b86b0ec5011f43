/*
 * Keeps a transition's start, current and end times on the run's clock and holds the two images it
 * goes between. Both start() forms settle who owns the images, then share startTiming().
 * getDeltaTime() moves the current time on, getTimePos() only reads it, and isCompleted() asks the
 * clock itself.
 */
#include "graphics/CTrans.h"

#include "application/CRunApp.h"
#include "graphics/CRenderToTexture.h"
#include "graphics/CTransitionData.h"
#include "runtime/CRun.h"
#include "services/IntRange.h"

CTrans::~CTrans() = default;

double CTrans::absoluteTime() const { return app != nullptr && app->run ? app->run->getAbsoluteTime() : 0.0; }

void CTrans::startTiming(CTransitionData* data, CRenderer* renderer, int type) {
    es2renderer = renderer;
    tType = type;
    m_initTime = m_currentTime = absoluteTime();
    m_duration = data != nullptr ? data->transDuration : 0;
    // A zero (or negative) duration would never let the fade begin.
    if (m_duration <= 0) m_duration = 1;
    m_endTime = m_initTime + m_duration;
    m_running = true;
    m_starting = true;
}

void CTrans::start(CTransitionData* data, CRenderer* renderer, CRenderToTexture* startImage,
                   std::unique_ptr<CRenderToTexture> endImage, int type) {
    // Frees a start image owned since an earlier start; source1 is only borrowed in this form, so
    // the caller must keep it alive.
    ownedStart.reset();
    ownedEnd = std::move(endImage);
    source1 = startImage;
    source2 = ownedEnd.get();
    startTiming(data, renderer, type);
}

void CTrans::start(CTransitionData* data, CRenderer* renderer, std::unique_ptr<CRenderToTexture> startImage,
                   std::unique_ptr<CRenderToTexture> endImage, int type) {
    ownedStart = std::move(startImage);
    ownedEnd = std::move(endImage);
    source1 = ownedStart.get();
    source2 = ownedEnd.get();
    startTiming(data, renderer, type);
}

bool CTrans::isCompleted() const { return !m_running || absoluteTime() >= m_endTime; }

int CTrans::getDeltaTime() {
    m_currentTime = std::min(absoluteTime(), m_endTime);
    return doubleToInt(m_currentTime - m_initTime);
}

int CTrans::getTimePos() const { return doubleToInt(m_currentTime - m_initTime); }

void CTrans::setTimePos(double position) {
    // With the current time at 1000, a duration of 500 and position 200, the start becomes 800 and
    // the end 1300.
    m_initTime = m_currentTime - position;
    m_endTime = m_initTime + m_duration;
}
