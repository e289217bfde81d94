/*
 * Anchors the abstract player interface by defining its destructor out of line.
 */
#include "modules/player/audio_backend.h"

AudioBackend::~AudioBackend() = default;
