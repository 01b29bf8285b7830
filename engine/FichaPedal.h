#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    One catalogue entry, read from a pedal bundle's sheet
    "Contents/Resources/stompara/ficha.json" (see CatalogoPedais and
    LeitorFicha). Plain value; the photo is shared through the framework's
    reference counting. Written only by the catalogue (its scan, and the
    delivery of decoded photos), on the message thread (or the thread
    constructing the processor); read there.
*/
struct FichaPedal
{
    /** How tap tempo reaches this pedal. */
    struct Tap
    {
        juce::String parametro;     ///< hosted parameter that receives the time; empty = no tap tempo
        juce::String divisao;       ///< hosted parameter that selects a subdivision
        juce::Array<float> fatores; ///< time factors indexed by the subdivision
        float min = 1.0f;           ///< lowest time written, in ms
        float max = 10000.0f;       ///< highest time written, in ms
    };

    juce::String id;                                ///< identifier, trimmed and lower-cased, never empty
    juce::String nome;                              ///< display name; default: the bundle folder's name without extension
    juce::String descricao;                         ///< one-line description
    juce::String versao;                            ///< version text
    int ordem = 50;                                 ///< library sort key
    juce::File caminho;                             ///< the ".vst3" bundle folder
    juce::Image foto;                               ///< the pedal's photo, kept at the largest size the stage draws it; invalid when none or not yet decoded
    juce::Colour cor;                               ///< mean colour of the whole photo; 0xff3a3a3a without one (transparent black until read)
    int larguraFoto = 0;                            ///< the photo's full width in pixels, from its file; 0 without a photo
    int alturaFoto = 0;                             ///< the photo's full height in pixels; 0 without a photo
    bool fotoPendente = false;                      ///< the photo is being decoded: foto and cor arrive later (CatalogoPedais::esperarFotos)
    bool ehAmp = false;                             ///< the sheet describes an amplifier
    juce::Point<float> jack { 0.1f, 0.2f };         ///< input jack on the photo, fractions of its size
    juce::Point<float> lampada { -1.0f, -1.0f };    ///< status lamp on the photo; negative x = none
    bool estereo = false;                           ///< works in stereo
    bool midi = false;                              ///< wants the board's MIDI
    int roteamento = 0;                             ///< 0 plain, 1 split, 2 merge
    Tap tap;                                        ///< tap-tempo description

    /** Whether the sheet has a photo, decoded or on its way. */
    bool temFoto() const noexcept { return larguraFoto > 0 && alturaFoto > 0; }

    /** The photo's width / height as its file gives it (also before it is
        decoded); semFoto when the sheet has none. */
    float aspectoFoto (float semFoto) const noexcept
    {
        return temFoto() ? (float) larguraFoto / (float) alturaFoto : semFoto;
    }
};
