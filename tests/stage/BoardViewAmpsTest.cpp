/*
 * Checks the two amplifier slots of the BoardView: which part of a slot answers to the pointer,
 * what a click there does, and what is painted. Each test builds its own MouseTeste, puts
 * amplifiers in place with definirAmp and reads the canvas's slot, photo and footswitch
 * rectangles, or writes them by hand where exact numbers matter. Painting tests draw one slot
 * alone on a cleared image and measure its pixels by alpha, brightness or distance to a catalogue
 * photo. Painting also fills the canvas's photo cache, so the order of paints and changes is part
 * of several tests.
 */
#include "stage/AjudaMouseBoard.h"

using palco::MouseTeste;
using R = juce::Rectangle<float>;
using P = juce::Point<float>;

namespace
{
    const std::initializer_list<const char*> fixturesAmps { "Ganho", "AmpEsquerdo", "AmpDireito", "AmpEsquerdo100" };

    /** The canvas's amplifier slot s painted alone on a transparent image. */
    juce::Image pintarVaga (BoardView& canvas, int s)
    {
        // The image is as large as the canvas, so the canvas's own rectangles index it directly.
        // It must start cleared: cobertura counts alpha, and whatever the slot leaves unpainted
        // has to count as 0.
        juce::Image imagem (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        juce::Graphics g (imagem);
        canvas.desenharVagaAmp (g, s);
        return imagem;
    }

    /** Mean brightness (0 to 1) of the image inside r. */
    float brilho (const juce::Image& imagem, R r)
    {
        double soma = 0.0;
        int n = 0;

        // Samples every second pixel and stays 2 px inside the edges, so blended border pixels do
        // not weigh in.
        for (int y = (int) r.getY() + 2; y < (int) r.getBottom() - 2; y += 2)
            for (int x = (int) r.getX() + 2; x < (int) r.getRight() - 2; x += 2, ++n)
                soma += imagem.getPixelAt (x, y).getBrightness();

        // A rectangle 4 px or less on a side yields no samples and gives 0 instead of a division
        // by zero.
        return n > 0 ? (float) (soma / n) : 0.0f;
    }

    /** Sum of the alpha over the image inside r. */
    double cobertura (const juce::Image& imagem, R r)
    {
        double soma = 0.0;

        // An opaque pixel adds 1, so a solid 10 x 10 patch gives 100. Pixels outside the image
        // read as transparent, so r may hang over the border.
        for (int y = (int) r.getY(); y < (int) r.getBottom(); ++y)
            for (int x = (int) r.getX(); x < (int) r.getRight(); ++x)
                soma += imagem.getPixelAt (x, y).getFloatAlpha();

        return soma;
    }
}

TEST (BoardViewAmps, AmpNoPontoTestaPisanteFotoEVagaNessaOrdem)
{
    // No amplifier is loaded here: ampNoPonto is tested against the rectangles written below,
    // which hold as long as nothing lays the canvas out again.
    MouseTeste t ({ "Ganho" }, {});
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;

    // Slot 0 with a photo and its footswitch, slot 1 without a photo.
    c.vagaAmp = { R (900, 100, 200, 300), R (1112, 200, 46, 200) };
    c.fotoAmp = { R (900, 200, 200, 120), R() };
    c.pisanteAmp = { R (982, 372, 40, 26), R (1115, 372, 40, 26) };

    struct Caso
    {
        P ponto;
        // The expected slot, or -1 when the point hits neither.
        int vaga;
        bool pisante;
    };

    const Caso casos[] = {
        { { 1000, 250 }, 0, false },     // on the photo
        { { 900, 200 }, 0, false },      // its top-left corner is inside
        { { 1100, 250 }, -1, false },    // its right edge is not
        { { 1000, 120 }, -1, false },    // in the slot but above the photo: not live
        { { 990, 380 }, 0, true },       // the footswitch
        { { 1120, 300 }, 1, false },     // slot 1 without a photo: the whole slot
        { { 1120, 380 }, 1, true },      // slot 1's footswitch comes before its slot
        { { 500, 300 }, -1, false },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.ponto.toString());
        // Starts as the opposite of the expected flag, so the check fails if ampNoPonto leaves the
        // flag untouched, also when it returns -1.
        bool pisante = ! caso.pisante;
        EXPECT_EQ (c.ampNoPonto (caso.ponto, pisante), caso.vaga);
        EXPECT_EQ (pisante, caso.pisante);
    }

    // An empty footswitch rectangle is never hit, even at its corner.
    c.pisanteAmp[1] = R (1120, 380, 0, 0);
    // The point still lies in slot 1 (1112 to 1158 across, 200 to 400 down), so the slot itself
    // answers and the flag must be cleared.
    bool pisante = true;
    EXPECT_EQ (c.ampNoPonto ({ 1120, 380 }, pisante), 1);
    EXPECT_FALSE (pisante);
}

TEST (BoardViewAmps, CliqueNaVagaDoAmplificador)
{
    struct Caso
    {
        const char* nome;
        bool semPlugin;     // the amplifier's plug-in failed to load: the outline look
        // A function rather than a point, because the rectangles exist only once the amplifier is
        // laid out, and they change again when its plug-in is taken away.
        std::function<P (BoardView&)> ponto;
        // The state expected after the click. The amplifier starts switched on, so false means the
        // footswitch toggled it.
        bool ligado;
        // Whether the click must report the amplifier in t.abertos, and below, whether it must
        // count as a change to the board.
        bool abre;
        bool mudou;
    };

    const Caso casos[] = {
        { "pisante", false, [] (BoardView& c) { return c.pisanteAmp[0].getCentre(); }, false, false, true },
        { "foto", false, [] (BoardView& c) { return c.fotoAmp[0].getCentre(); }, true, true, false },
        { "acima da foto", false, [] (BoardView& c) { return P (c.vagaAmp[0].getCentreX(), c.vagaAmp[0].getY() + 3.0f); }, true, false, false },
        { "pisante sem plugin", true, [] (BoardView& c) { return c.pisanteAmp[0].getCentre(); }, false, false, true },
        { "contorno sem plugin", true, [] (BoardView& c) { return P (c.vagaAmp[0].getCentreX(), c.vagaAmp[0].getY() + 3.0f); }, true, true, false },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        MouseTeste t (fixturesAmps, { "ganho" });
        ASSERT_TRUE (t.instalados);
        t.processador->definirAmp (0, "amp-esquerdo");
        auto* amp = t.processador->amps[0].get();
        ASSERT_NE (amp, nullptr);
        // The "acima da foto" case clicks 3 px below the slot's top; this makes sure that point
        // really is above the photo. Without a photo the same point is live.
        ASSERT_GT (t.canvas->fotoAmp[0].getY(), t.canvas->vagaAmp[0].getY() + 3.0f);

        if (caso.semPlugin)
        {
            // No photo then, but the footswitch stays, drawn and switchable.
            amp->plugin.reset();
            // The rectangles come from the layout, so it has to run again after the plug-in is
            // gone; until then the old photo would still take clicks.
            t.canvas->atualizar();
            t.assentar();
            ASSERT_TRUE (t.canvas->fotoAmp[0].isEmpty());
            ASSERT_FALSE (t.canvas->pisanteAmp[0].isEmpty());

            const auto ps = t.canvas->pisanteAmp[0];
            const auto tampa = palco::pixel (palco::desenhar (*t.canvas), ps.getCentreX() + 6.0f, ps.getCentreY());
            EXPECT_GT (tampa.getRed(), 0x60) << "the footswitch's cap";
        }

        t.clicar (caso.ponto (*t.canvas));

        EXPECT_EQ (amp->ligado.load(), caso.ligado);
        EXPECT_EQ (t.abertos.size(), caso.abre ? 1u : 0u);
        // The size check above does not stop the test, so the first entry is read only if there is
        // one.
        if (! t.abertos.empty())
        {
            EXPECT_EQ (t.abertos[0], amp);
        }
        EXPECT_EQ (t.mudancas > 0, caso.mudou);
        EXPECT_EQ (t.processador->amps[0].get(), amp);
        // A click on the amplifier must leave the chain alone, with its single pedal.
        EXPECT_EQ (t.ordem().size(), 1u);
    }
}

TEST (BoardViewAmps, FotoEmCacheSegueAFotoEOTamanho)
{
    MouseTeste t (fixturesAmps, {});
    ASSERT_TRUE (t.instalados);
    t.processador->definirAmp (0, "amp-esquerdo");
    auto& c = *t.canvas;
    const auto foto = c.fotoAmp[0];
    ASSERT_GT (foto.getWidth(), 0.0f);

    // Called for its side effect: painting the slot is what fills cacheFotoAmp.
    pintarVaga (c, 0);
    const auto primeira = c.cacheFotoAmp[0];
    ASSERT_TRUE (primeira.isValid());
    EXPECT_EQ (primeira.getWidth(), juce::roundToInt (foto.getWidth()));
    EXPECT_EQ (primeira.getHeight(), juce::roundToInt (foto.getHeight()));

    pintarVaga (c, 0);
    // Image equality compares the shared pixel data, not the colours, so it is true only if the
    // very same image was kept. Holding primeira also keeps that data alive, so a new image cannot
    // turn up at its address.
    EXPECT_TRUE (c.cacheFotoAmp[0] == primeira) << "the same photo at the same size reuses the rescaled photo";

    // Writing the rectangle by hand changes the size without changing the amplifier, which
    // isolates the size as the reason to rescale.
    c.fotoAmp[0] = foto.withSizeKeepingCentre (foto.getWidth() / 2.0f, foto.getHeight() / 2.0f);
    pintarVaga (c, 0);
    EXPECT_FALSE (c.cacheFotoAmp[0] == primeira);
    EXPECT_EQ (c.cacheFotoAmp[0].getWidth(), juce::roundToInt (foto.getWidth() / 2.0f));

    // Another amplifier whose photo has the same size: the cache follows the photo.
    c.atualizar();
    // atualizar has put the full-size rectangle back, which the comparison with foto below needs.
    pintarVaga (c, 0);
    const auto daEsquerda = c.cacheFotoAmp[0];
    t.processador->definirAmp (0, "amp-direito");
    // If the sizes differed, the cache would be replaced for that reason alone and the last check
    // would prove nothing about the photo.
    ASSERT_EQ (c.fotoAmp[0], foto);
    pintarVaga (c, 0);
    EXPECT_FALSE (c.cacheFotoAmp[0] == daEsquerda);
}

TEST (BoardViewAmps, AmplificadorTrocadoMostraASuaFoto)
{
    // The four fixture amplifiers all have 420 x 260 photos in their own colours.
    struct Caso
    {
        const char* antes;
        const char* depois;
        int vaga;
    };

    const Caso casos[] = {
        { "amp-esquerdo", "amp-direito", 0 },
        { "amp-direito", "amp-esquerdo-100", 0 },
        { "amp-esquerdo-100", "amp-esquerdo", 1 },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.antes) + " -> " + caso.depois);
        MouseTeste t (fixturesAmps, {});
        ASSERT_TRUE (t.instalados);
        auto& c = *t.canvas;
        const int s = caso.vaga;

        // Slot 0 gets a third amplifier, neither of the two compared, so both slots are filled in
        // the slot 1 case.
        if (s == 1)
            t.processador->definirAmp (0, "amp-direito");

        t.processador->definirAmp (s, caso.antes);
        // Fills the cache with the old photo. Without this paint a stale cache could not show up
        // after the swap.
        pintarVaga (c, s);
        t.processador->definirAmp (s, caso.depois);
        // An amplifier that is off is darkened, which would distort the colour distances below.
        t.processador->amps[s]->ligado = true;

        const auto foto = c.fotoAmp[(size_t) s];
        ASSERT_GT (foto.getWidth(), 0.0f);
        const auto imagem = pintarVaga (c, s);

        const auto fotoDe = [&t] (const char* id) { return t.processador->catalogo.encontrar (id)->foto; };

        // Along the photo's lower edge, where the fixture shows its own colour
        // (the grill above is the same on all four).
        const juce::Rectangle<float> corpo (0.05f, 0.9f, 0.9f, 0.05f);
        const double difNova = palco::distanciaDaFoto (imagem, foto, fotoDe (caso.depois), corpo);
        const double difVelha = palco::distanciaDaFoto (imagem, foto, fotoDe (caso.antes), corpo);

        EXPECT_LT (difNova, 12.0) << "the new amplifier's photo is on screen";
        // Between 12 and 40 lies a gap, so a blend of both photos or a third picture does not pass
        // by a narrow margin.
        EXPECT_GT (difVelha, 40.0) << "and not the old one's";
    }
}

TEST (BoardViewAmps, AmplificadorDesligadoEscureceEApagaALampada)
{
    struct Caso
    {
        const char* amp;
        bool ligado;
        bool lampada;
    };

    const Caso casos[] = {
        { "amp-esquerdo", true, true },
        { "amp-esquerdo", false, false },
        { "amp-esquerdo-100", true, false },    // its sheet has no lamp
    };

    // Set by the first case and read by the second, so the lit case must stay ahead of the unlit
    // one in the table.
    float brilhoLigado = 0.0f;

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.amp) + (caso.ligado ? " on" : " off"));
        MouseTeste t (fixturesAmps, {});
        ASSERT_TRUE (t.instalados);
        t.processador->definirAmp (0, caso.amp);
        t.processador->amps[0]->ligado = caso.ligado;
        const auto foto = t.canvas->fotoAmp[0];
        ASSERT_GT (foto.getWidth(), 0.0f);

        const auto imagem = pintarVaga (*t.canvas, 0);
        // The lamp's centre, at 90 % of the photo's width and 18 % of its height. The colour is
        // compared exactly, so the sample must land on the flat middle of the lamp and not on its
        // edge.
        const auto centroLampada = imagem.getPixelAt (juce::roundToInt (foto.getX() + foto.getWidth() * 0.9f),
                                                      juce::roundToInt (foto.getY() + foto.getHeight() * 0.18f));
        EXPECT_EQ (centroLampada == juce::Colour (0xffff7a5c), caso.lampada) << centroLampada.toDisplayString (true);

        // The amplifier without a lamp takes neither branch: its brightness is not comparable with
        // the other photo's.
        if (caso.ligado && caso.lampada)
        {
            brilhoLigado = brilho (imagem, foto);
        }
        else if (! caso.ligado)
        {
            EXPECT_LT (brilho (imagem, foto), brilhoLigado * 0.8f) << "the off amplifier is darkened";
        }
    }
}

TEST (BoardViewAmps, VagaDestacadaAoPassarOuArrastarPorCima)
{
    // Slot 1 empty shows the invitation; slot 0 empty the outline; slot 0 with
    // an amplifier the photo: every look gets brighter when highlighted.
    struct Caso
    {
        const char* nome;
        int vaga;
        bool comAmp;
    };

    const Caso casos[] = { { "convite", 1, false }, { "contorno", 0, false }, { "foto", 0, true } };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        MouseTeste t (fixturesAmps, {});
        ASSERT_TRUE (t.instalados);

        if (caso.comAmp)
            t.processador->definirAmp (0, "amp-esquerdo");

        auto& c = *t.canvas;
        // Wider than the slot by 6 px, so a highlight drawn across or outside its edge is counted
        // too.
        const auto area = c.vagaAmp[(size_t) caso.vaga].expanded (6.0f);
        const double apagada = cobertura (pintarVaga (c, caso.vaga), area);

        c.ampSobMouse = caso.vaga;
        // The highlight must add at least as much alpha as 50 opaque pixels. Each state is set
        // back to -1 afterwards, so hover and drop are measured separately.
        EXPECT_GT (cobertura (pintarVaga (c, caso.vaga), area), apagada + 50.0);
        c.ampSobMouse = -1;

        c.ampSoltura = caso.vaga;
        EXPECT_GT (cobertura (pintarVaga (c, caso.vaga), area), apagada + 50.0);
        c.ampSoltura = -1;

        // 1 - vaga is the other slot: 0 gives 1 and 1 gives 0.
        c.ampSobMouse = 1 - caso.vaga;
        EXPECT_NEAR (cobertura (pintarVaga (c, caso.vaga), area), apagada, 1.0) << "the other slot's hover";
    }
}

TEST (BoardViewAmps, RotulosLeRSoComDoisAmplificadores)
{
    // "L" and "R" stand above the slots only while slot 1 holds an amplifier.
    struct Caso
    {
        // An empty string leaves that slot without an amplifier.
        const char* amp0;
        const char* amp1;
        bool rotulos;
    };

    const Caso casos[] = {
        { "amp-esquerdo", "", false },
        { "amp-esquerdo", "amp-direito", true },
        { "", "amp-direito", true },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.amp0) + " | " + caso.amp1);
        MouseTeste t (fixturesAmps, {});
        ASSERT_TRUE (t.instalados);

        if (juce::String (caso.amp0).isNotEmpty())
            t.processador->definirAmp (0, caso.amp0);

        if (juce::String (caso.amp1).isNotEmpty())
            t.processador->definirAmp (1, caso.amp1);

        auto& c = *t.canvas;

        for (int s = 0; s < 2; ++s)
        {
            if (s == 1 && t.processador->amps[1] == nullptr)
                continue;

            // The label follows the photo where there is one and the slot's own rectangle
            // otherwise, as for the empty slot 0 of the last case.
            const auto q = c.fotoAmp[(size_t) s].getWidth() > 0.0f ? c.fotoAmp[(size_t) s] : c.vagaAmp[(size_t) s];
            // A 40 x 18 box centred over q whose bottom ends 3 px above it, so the photo's or
            // outline's own edge does not count as ink.
            const R rotulo (q.getCentreX() - 20.0f, q.getY() - 21.0f, 40.0f, 18.0f);
            const auto imagem = pintarVaga (c, s);
            const double tinta = cobertura (imagem, rotulo);
            // Comparing the two booleans tests both ways: a label that should be there and one
            // that should not.
            EXPECT_EQ (tinta > 10.0, caso.rotulos) << s << ": " << tinta;
        }
    }
}
