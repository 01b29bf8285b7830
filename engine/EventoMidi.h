#pragma once

/**
    One MIDI event that the audio thread hands to the message thread through the
    processor's MIDI queue. Written by capturarMidi, read by despacharMidi.
*/
struct EventoMidi
{
    int tipo = 0;        ///< 1 control change, 2 note (on or off), 3 program change
    int canal = 1;       ///< MIDI channel, 1 to 16
    int numero = 0;      ///< controller, note or program number, 0 to 127
    int valor = 0;       ///< controller value; 127 for note on and program change; 0 for note off
    double tempoMs = 0.0; ///< arrival time on Plataforma::milissegundos
};
