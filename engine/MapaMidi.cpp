#include "MapaMidi.h"

void MapaMidi::carregar()
{
    // The map file comes with the MIDI map; until then the map keeps its defaults.
}
