#pragma once

#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>

/**
    Watches one component's repaints without changing how it is drawn: every
    repaint request (the area asked for) and every paint that reaches it (the
    area painted) is counted. Made through the framework's cached-image hook,
    which sees each request before it goes up to the window; the paint passes
    straight through to the component. The component owns the hook; the counts
    are shared, so they outlive a component that is deleted.
*/
struct VigiaRepintura
{
    struct Contagem
    {
        int pedidos = 0;                   ///< repaint requests
        int pedidosInteiros = 0;           ///< of them, requests for the whole component (its own repaint())
        juce::Rectangle<int> areaPedida;   ///< union of the areas asked for, component coordinates
        int pinturas = 0;                  ///< paints that reached the component
        double pixelsPintados = 0.0;       ///< sum of the painted areas, in pixels

        void zerar() { *this = {}; }
    };

    /** Starts watching c. */
    static std::shared_ptr<Contagem> vigiar (juce::Component& c)
    {
        auto contagem = std::make_shared<Contagem>();
        c.setCachedComponentImage (new Gancho (c, contagem));
        return contagem;
    }

    /** Stops watching c (when it is still there). */
    static void largar (juce::Component& c) { c.setCachedComponentImage (nullptr); }

private:
    struct Gancho : juce::CachedComponentImage
    {
        Gancho (juce::Component& c, std::shared_ptr<Contagem> n) : alvo (c), contagem (std::move (n)) {}

        void paint (juce::Graphics& g) override
        {
            ++contagem->pinturas;
            const auto area = g.getClipBounds().getIntersection (alvo.getLocalBounds());
            contagem->pixelsPintados += (double) area.getWidth() * (double) area.getHeight();
            alvo.paintEntireComponent (g, false);
        }

        bool invalidateAll() override
        {
            ++contagem->pedidosInteiros;
            return invalidate (alvo.getLocalBounds());
        }

        bool invalidate (const juce::Rectangle<int>& area) override
        {
            ++contagem->pedidos;
            contagem->areaPedida = contagem->areaPedida.isEmpty() ? area : contagem->areaPedida.getUnion (area);
            return true;
        }

        void releaseResources() override {}

        juce::Component& alvo;
        std::shared_ptr<Contagem> contagem;
    };
};
