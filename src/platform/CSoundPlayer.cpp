#include "platform/CSoundPlayer.h"

CSoundPlayer::CSoundPlayer(CRunApp* app) : runApp(app) {
    for (int& v : volumes) v = 100;
}

CSoundPlayer::CSoundPlayer(CRunApp* app, CSoundPlayer* parent) : CSoundPlayer(app) { parentPlayer = parent; }
