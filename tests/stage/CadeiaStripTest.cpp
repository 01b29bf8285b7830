#include "stage/AjudaPalco.h"
#include "stage/CadeiaStrip.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    using R = juce::Rectangle<float>;

    /** Fixture bundles installed first, then the board (its processor scans
        them) and a strip of the editor's size showing it. */
    struct Faixa
    {
        explicit Faixa (std::initializer_list<const char*> fixtures, int largura = 1000)
            : instalados (instalar (fixtures)), strip (*board.processador)
        {
            strip.setSize (largura, 62);
            strip.onAbrirPedal = [this] (Slot* v) { abertos.push_back (v); };
            strip.onMudou = [this] { ++mudancas; };
        }

        static bool instalar (std::initializer_list<const char*> fixtures)
        {
            bool ok = true;

            for (auto* nome : fixtures)
                ok = FixturesPedais::instalarFixture (nome).isDirectory() && ok;

            return ok;
        }

        CorvanaProcessor& p() { return *board.processador; }

        /** The pedals in place and the strip laid out for them. */
        void pedais (std::initializer_list<const char*> ids)
        {
            for (auto* id : ids)
                board.adicionar (id);

            strip.calcularCaixas();
        }

        juce::StringArray ordem()
        {
            juce::StringArray ids;

            for (auto& v : p().cadeia)
                ids.add (v->id);

            return ids;
        }

        juce::Image pintar()
        {
            juce::Image imagem (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
            juce::Graphics g (imagem);
            strip.paint (g);
            return imagem;
        }

        /** Sets the colour of a sheet of the catalogue. */
        void corDaFicha (const juce::String& id, juce::Colour cor)
        {
            for (auto* lista : { &p().catalogo.pedais, &p().catalogo.amps })
                for (auto& ficha : *lista)
                    if (ficha.id == id)
                        ficha.cor = cor;
        }

        bool instalados;
        BoardTeste board;
        CadeiaStrip strip;
        std::vector<Slot*> abertos;
        int mudancas = 0;
    };

    juce::ModifierKeys botaoEsquerdo() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    juce::ModifierKeys botaoDireito()  { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    juce::MouseEvent evento (juce::Component& c, juce::Point<float> ponto, juce::Point<float> inicio,
                             juce::ModifierKeys teclas = botaoEsquerdo())
    {
        const auto agora = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), ponto, teclas,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &c, &c, agora, inicio, agora, 1, ponto != inicio };
    }

    /** Press at de, drag through each point of para, release at the last one. */
    void arrastar (CadeiaStrip& s, juce::Point<float> de, std::initializer_list<juce::Point<float>> para,
                   juce::ModifierKeys teclas = botaoEsquerdo())
    {
        s.mouseDown (evento (s, de, de, teclas));
        auto ultimo = de;

        for (auto p : para)
        {
            s.mouseDrag (evento (s, p, de, teclas));
            ultimo = p;
        }

        s.mouseUp (evento (s, ultimo, de, teclas.withoutMouseButtons()));
    }

    void clicar (CadeiaStrip& s, juce::Point<float> p, juce::ModifierKeys teclas = botaoEsquerdo())
    {
        arrastar (s, p, {}, teclas);
    }

    /** Pixels of the area (clipped to the image) for which the test holds. */
    int contar (const juce::Image& imagem, juce::Rectangle<int> area, std::function<bool (juce::Colour)> teste)
    {
        int n = 0;
        area = area.getIntersection (imagem.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += teste (imagem.getPixelAt (x, y)) ? 1 : 0;

        return n;
    }

    bool perto (juce::Colour a, juce::Colour b, int tolerancia = 12)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerancia && std::abs (a.getGreen() - b.getGreen()) <= tolerancia
            && std::abs (a.getBlue() - b.getBlue()) <= tolerancia;
    }

    /** The pixel at the centre of a box's LED. */
    juce::Colour corDoLed (const juce::Image& imagem, R caixa)
    {
        return imagem.getPixelAt ((int) (caixa.getRight() - 12.0f), (int) caixa.getY() + 11);
    }
}

TEST (CadeiaStrip, LayoutDasCaixas)
{
    struct Caso
    {
        int largura, altura, pedais;
        bool segundoAmp;
        R entrada, saida, amp, amp0, amp1;
        float x0, larguraPedal;
    };

    const Caso casos[] {
        // Room to spare: boxes of 128 px packed from the left.
        { 1000, 62, 4, false, { 14, 9, 86, 44 }, { 916, 9, 70, 44 }, { 796, 9, 104, 44 },
          { 796, 9, 104, 44 }, {}, 116, 128 },
        // A second amplifier: 176 px in two halves with a 6 px gap.
        { 1000, 62, 4, true, { 14, 9, 86, 44 }, { 916, 9, 70, 44 }, { 724, 9, 176, 44 },
          { 724, 9, 85, 44 }, { 815, 9, 85, 44 }, 116, 128 },
        // The narrowest editor with ten pedals: the boxes shrink to end 16 px before the amplifier.
        { 1060, 62, 10, false, { 14, 9, 86, 44 }, { 976, 9, 70, 44 }, { 856, 9, 104, 44 },
          { 856, 9, 104, 44 }, {}, 116, 61.6f },
        { 1000, 62, 0, false, { 14, 9, 86, 44 }, { 916, 9, 70, 44 }, { 796, 9, 104, 44 },
          { 796, 9, 104, 44 }, {}, 0, 0 },
        // No room at all: nothing is laid out at a negative size.
        { 100, 10, 2, false, { 14, 9, 72, 0 }, { 86, 9, 0, 0 }, { 86, 9, 0, 0 },
          { 86, 9, 0, 0 }, {}, 86, 0 },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (juce::String (c.largura) + " px, " + juce::String (c.pedais) + " pedais"
                      + (c.segundoAmp ? ", dois amps" : ""));
        auto p = palco::processadorPlugin();

        for (int i = 0; i < c.pedais; ++i)
            p->cadeia.push_back (palco::vaga ("p" + juce::String (i), true));

        p->amps[0] = palco::vaga ("amp-a", true);

        if (c.segundoAmp)
            p->amps[1] = palco::vaga ("amp-b", true);

        CadeiaStrip s (*p);
        s.setSize (c.largura, c.altura);

        EXPECT_EQ (s.caixaEntrada, c.entrada);
        EXPECT_EQ (s.caixaSaida, c.saida);
        EXPECT_EQ (s.caixaAmp, c.amp);
        EXPECT_EQ (s.retanguloAmp (0), c.amp0);
        EXPECT_EQ (s.retanguloAmp (1), c.amp1);
        ASSERT_EQ ((int) s.caixas.size(), c.pedais);

        for (int i = 0; i < c.pedais; ++i)
        {
            SCOPED_TRACE (i);
            const auto& b = s.caixas[(size_t) i];
            EXPECT_NEAR (b.getX(), c.x0 + (float) i * (c.larguraPedal + 12.0f), 1e-3);
            EXPECT_NEAR (b.getWidth(), c.larguraPedal, 1e-3);
            EXPECT_EQ (b.getY(), 9.0f);
            EXPECT_EQ (b.getHeight(), c.entrada.getHeight());
        }

        if (c.pedais > 0 && c.larguraPedal > 0)
        {
            EXPECT_LE (s.caixas.back().getRight(), s.caixaAmp.getX() - 16.0f + 1e-3f);
        }
    }
}

TEST (CadeiaStrip, PontosNasCaixasENosAmps)
{
    auto p = palco::processadorPlugin();

    for (int i = 0; i < 4; ++i)
        p->cadeia.push_back (palco::vaga ("p" + juce::String (i), true));

    p->amps[0] = palco::vaga ("amp-a", true);
    CadeiaStrip s (*p);
    s.setSize (1000, 62);

    struct Caso { float x, y; bool segundoAmp; int pedal, amp; };
    const Caso casos[] {
        { 116, 9, false, 0, -1 },       // a box's corner belongs to it
        { 243.9f, 52.9f, false, 0, -1 },
        { 244, 30, false, -1, -1 },     // its right edge does not: the gap
        { 256, 30, false, 1, -1 },
        { 300, 53, false, -1, -1 },     // below the boxes
        { 50, 30, false, -1, -1 },      // the input box is not a pedal
        { 850, 30, false, -1, 0 },      // one amplifier: the whole box
        { 899.9f, 30, false, -1, 0 },
        { 900, 30, false, -1, -1 },
        { 724, 30, true, -1, 0 },
        { 808.9f, 30, true, -1, 0 },
        { 812, 30, true, -1, -1 },      // the gap between the halves
        { 815, 30, true, -1, 1 },
        { 899.9f, 30, true, -1, 1 },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + (c.segundoAmp ? " (dois amps)" : ""));
        p->amps[1] = c.segundoAmp ? palco::vaga ("amp-b", true) : nullptr;
        s.calcularCaixas();

        EXPECT_EQ (s.pedalNoPonto ({ c.x, c.y }), c.pedal);
        EXPECT_EQ (s.ampNoPonto ({ c.x, c.y }), c.amp);
    }
}

TEST (CadeiaStrip, SeloDeCaminhoSoDentroDoDivisor)
{
    Faixa f ({ "Mono", "Divisor", "Ganho", "Inversor", "Juncao", "Atraso64" });
    ASSERT_TRUE (f.instalados);
    f.board.adicionar ("mono");
    f.board.adicionar ("divisor");
    f.board.adicionar ("ganho", 1);
    f.board.adicionar ("inversor", 0);
    f.board.adicionar ("juncao");
    f.board.adicionar ("atraso-64", 1);
    f.strip.calcularCaixas();

    // Grey boxes, so that only the badges have colour in the boxes' corners.
    for (auto& v : f.p().cadeia)
        f.corDaFicha (v->id, juce::Colour (0xff505050));

    const auto imagem = f.pintar();
    const juce::Colour corA (0xffd2892e), corB (0xff2aa6b8);
    const int esperado[] { -1, -1, 1, 0, -1, -1 };  // path shown, -1 none

    ASSERT_EQ (f.strip.caixas.size(), 6u);

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (f.p().cadeia[(size_t) i]->id);
        const auto b = f.strip.caixas[(size_t) i];
        const auto selo = R (b.getX() + 4.0f, b.getY() + 4.0f, 16.0f, 16.0f).toNearestInt();
        const int a = contar (imagem, selo, [&] (juce::Colour c) { return perto (c, corA); });
        const int bb = contar (imagem, selo, [&] (juce::Colour c) { return perto (c, corB); });
        const int colorido = contar (imagem, selo, [] (juce::Colour c) { return c.getSaturation() > 0.3f; });

        if (esperado[i] < 0)
        {
            EXPECT_EQ (colorido, 0);
        }
        else
        {
            EXPECT_GT (esperado[i] == 0 ? a : bb, 40);
            EXPECT_EQ (esperado[i] == 0 ? bb : a, 0);
        }
    }
}

TEST (CadeiaStrip, PinturaDosAmps)
{
    Faixa f ({ "AmpEsquerdo", "AmpDireito", "Ganho" });
    ASSERT_TRUE (f.instalados);
    f.pedais ({ "ganho" });
    const juce::Colour acesa (0xffff3b2e), apagada (0xff3a1210), ambar (0xffffb43c), fundoVazio (0xff1b1b1d);

    // No amplifier: the one dashed box, its well showing left of the texts.
    {
        const auto imagem = f.pintar();
        const auto a = f.strip.caixaAmp;
        EXPECT_EQ (a.getWidth(), 104.0f);
        EXPECT_EQ (imagem.getPixelAt ((int) a.getX() + 4, (int) a.getCentreY()), fundoVazio);
    }

    // Two amplifiers, the right one off and hovered.
    f.board.definirAmp (0, "amp-esquerdo");
    f.board.definirAmp (1, "amp-direito").ligado = false;
    f.strip.calcularCaixas();
    const auto esquerda = f.strip.retanguloAmp (0), direita = f.strip.retanguloAmp (1);
    ASSERT_EQ (direita, R (815, 9, 85, 44));

    const auto contornoDireita = [&] (const juce::Image& im) { return im.getPixelAt ((int) direita.getX(), (int) direita.getCentreY()); };

    f.strip.sobMouse = -3;
    auto imagem = f.pintar();
    EXPECT_TRUE (perto (corDoLed (imagem, esquerda), acesa, 2));
    EXPECT_TRUE (perto (corDoLed (imagem, direita), apagada, 2));
    EXPECT_TRUE (perto (contornoDireita (imagem), ambar, 2));
    EXPECT_NE (imagem.getPixelAt ((int) esquerda.getX() + 4, (int) esquerda.getCentreY()), fundoVazio);

    f.strip.sobMouse = -1;
    imagem = f.pintar();
    EXPECT_FALSE (perto (contornoDireita (imagem), ambar, 40));

    // The pedal's LED follows its flag the same way.
    EXPECT_TRUE (perto (corDoLed (imagem, f.strip.caixas[0]), acesa, 2));
    f.p().cadeia[0]->ligado = false;
    EXPECT_TRUE (perto (corDoLed (f.pintar(), f.strip.caixas[0]), apagada, 2));
}

TEST (CadeiaStrip, CorClaraDaTextoEscuro)
{
    Faixa f ({ "Ganho", "Inversor" });
    ASSERT_TRUE (f.instalados);
    f.pedais ({ "ganho", "inversor" });
    f.corDaFicha ("ganho", juce::Colour (0xffeeeeee));
    f.corDaFicha ("inversor", juce::Colour (0xff303030));

    const auto imagem = f.pintar();
    const auto nome = [&] (int i)
    {
        const auto b = f.strip.caixas[(size_t) i];
        return R (b.getX() + 6.0f, b.getY() + 4.0f, b.getWidth() - 12.0f, b.getHeight() * 0.65f - 8.0f).toNearestInt();
    };

    const auto escuro = [] (juce::Colour c) { return c.getRed() < 0x30 && c.getGreen() < 0x30 && c.getBlue() < 0x30; };
    const auto claro = [] (juce::Colour c) { return c.getRed() > 0xd0 && c.getGreen() > 0xd0 && c.getBlue() > 0xd0; };

    EXPECT_GT (contar (imagem, nome (0), escuro), 10);
    EXPECT_GT (contar (imagem, nome (1), claro), 10);
}

TEST (CadeiaStrip, SubtituloDizQuandoOPluginNaoCarregou)
{
    Faixa f ({ "Ganho", "Inversor" });
    ASSERT_TRUE (f.instalados);
    f.pedais ({ "ganho", "inversor" });

    const auto* ficha = f.p().catalogo.encontrar ("ganho");
    ASSERT_NE (ficha, nullptr);
    ASSERT_TRUE (ficha->descricao.isNotEmpty());
    const auto descricao = ficha->descricao;
    const auto naoCarregou = palco::vaga ("ganho", true);
    const auto semFicha = palco::vaga ("sumiu", true);

    // The sheet of "inversor" leaves the catalogue while its pedal stays loaded.
    f.p().catalogo.pedais.removeIf ([] (const FichaPedal& x) { return x.id == "inversor"; });

    struct Caso { const Slot* vaga; juce::String esperado; };
    for (const auto& c : { Caso { f.p().cadeia[0].get(), descricao },
                           Caso { naoCarregou.get(), juce::String::fromUTF8 ("não instalado") },
                           Caso { semFicha.get(), juce::String::fromUTF8 ("não instalado") },
                           Caso { f.p().cadeia[1].get(), {} } })
    {
        SCOPED_TRACE (c.vaga->id);
        EXPECT_EQ (f.strip.subtituloDe (*c.vaga), c.esperado);
    }
}

TEST (CadeiaStrip, SemPedaisMostraOAviso)
{
    auto p = palco::processadorPlugin();
    CadeiaStrip s (*p);
    s.setSize (1000, 62);
    juce::Image imagem (juce::Image::ARGB, 1000, 62, true);
    juce::Graphics g (imagem);
    s.paint (g);

    // The muted text between the input box and the amplifier box, nothing else.
    const auto texto = [] (juce::Colour c) { return c.getRed() > 0x60; };
    EXPECT_GT (contar (imagem, { 100, 20, 696, 22 }, texto), 30);
    EXPECT_EQ (contar (imagem, { 100, 20, 200, 22 }, texto), 0);
}

TEST (CadeiaStrip, ArrastarReordenaACadeia)
{
    Faixa f ({ "Ganho", "Inversor", "Mono", "Atraso64" });
    ASSERT_TRUE (f.instalados);
    f.pedais ({ "ganho", "inversor", "mono", "atraso-64" });

    // Box centres at x 180, 320, 460 and 600.
    struct Caso { int pedal; float xSoltura; int soltura; };
    const Caso casos[] {
        { 0, 700, 3 },   // right of the last centre: last place
        { 3, 150, 0 },   // left of the first centre: first place
        { 0, 400, 1 },   // between the centres of 1 and 2
        { 2, 330, 1 },
        { 1, 320, 0 },   // on a centre is not past it
        { 1, 321, 1 },   // its own place: nothing moves
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (juce::String (c.pedal) + " -> x " + juce::String (c.xSoltura));
        auto esperado = f.ordem();
        const auto movido = esperado[c.pedal];
        esperado.remove (c.pedal);
        esperado.insert (c.soltura, movido);

        const juce::Point<float> de (f.strip.caixas[(size_t) c.pedal].getX() + 20.0f, 40.0f), para (c.xSoltura, 40.0f);
        f.strip.mouseDown (evento (f.strip, de, de));
        f.strip.mouseDrag (evento (f.strip, para, de));
        EXPECT_TRUE (f.strip.arrastando);
        EXPECT_EQ (f.strip.indiceSoltura, c.soltura);
        EXPECT_EQ (f.strip.xArrasto, c.xSoltura);
        EXPECT_EQ (f.strip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
        f.strip.mouseUp (evento (f.strip, para, de, {}));

        EXPECT_EQ (f.ordem(), esperado);
        EXPECT_FALSE (f.strip.arrastando);
        EXPECT_EQ (f.strip.pedalPressionado, -1);
        EXPECT_EQ (f.strip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }

    EXPECT_TRUE (f.abertos.empty());
    EXPECT_EQ (f.mudancas, 0);
}

TEST (CadeiaStrip, DuranteOArrastoAFileiraAbreOLugarDaSoltura)
{
    Faixa f ({ "Ganho", "Inversor", "Mono", "Atraso64" });
    ASSERT_TRUE (f.instalados);
    f.pedais ({ "ganho", "inversor", "mono", "atraso-64" });

    // One colour per pedal, so each pixel tells whose box is drawn there.
    const juce::Colour azul (0xff2040c0), verde (0xff20a040), vermelho (0xffc02020), cinza (0xff808080);
    f.corDaFicha ("ganho", azul);
    f.corDaFicha ("inversor", verde);
    f.corDaFicha ("mono", vermelho);
    f.corDaFicha ("atraso-64", cinza);

    const auto domina = [] (juce::Colour c, int canal)
    {
        const int v[] { c.getRed(), c.getGreen(), c.getBlue() };
        return v[canal] > v[(canal + 1) % 3] + 40 && v[canal] > v[(canal + 2) % 3] + 40;
    };
    const auto escuro = [] (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) < 80; };
    const auto ambar = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 130 && c.getGreen() < 200 && c.getBlue() < 100; };
    const auto cinzento = [] (juce::Colour c) { return c.getRed() > 60 && std::abs (c.getRed() - c.getBlue()) < 20; };

    enum Ve { azulado, esverdeado, avermelhado, acinzentado, vazio, arrastado };
    const auto confere = [&] (juce::Colour c, Ve esperado)
    {
        switch (esperado)
        {
            case azulado:     return domina (c, 2);
            case esverdeado:  return domina (c, 1);
            case avermelhado: return domina (c, 0);
            case acinzentado: return cinzento (c);
            case vazio:       return escuro (c);
            case arrastado:   return ambar (c);
        }

        return false;
    };

    // Boxes at x 116, 256, 396 and 536, 128 wide; the dragged box is drawn
    // 128 wide centred on the pointer. Row 38 lies between the name and the
    // description lines, clear of the texts.
    struct Ponto { int x; Ve ve; };
    struct Caso { int pedal; float x; int soltura; std::vector<Ponto> pontos; };
    const Caso casos[] {
        // The first box dragged past the third's centre: the second and third
        // move one place left, the third place stays open for it.
        { 0, 500.0f, 2, { { 126, esverdeado }, { 266, avermelhado }, { 406, vazio }, { 480, arrastado }, { 654, acinzentado } } },
        // The third box dragged to the front: the first two move right.
        { 2, 150.0f, 0, { { 230, vazio }, { 150, arrastado }, { 266, azulado }, { 406, esverdeado }, { 654, acinzentado } } },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.pedal);
        const juce::Point<float> de (f.strip.caixas[(size_t) c.pedal].getX() + 20.0f, 30.0f), para (c.x, 30.0f);
        f.strip.mouseDown (evento (f.strip, de, de));
        f.strip.mouseDrag (evento (f.strip, para, de));
        ASSERT_EQ (f.strip.indiceSoltura, c.soltura);

        const auto imagem = f.pintar();

        for (const auto& ponto : c.pontos)
        {
            SCOPED_TRACE (ponto.x);
            EXPECT_TRUE (confere (imagem.getPixelAt (ponto.x, 38), ponto.ve)) << imagem.getPixelAt (ponto.x, 38).toDisplayString (true);
        }

        // The pressed box is not drawn in the row: only the amber one stands for it.
        if (c.pedal == 0)
        {
            EXPECT_EQ (contar (imagem, imagem.getBounds(), [&] (juce::Colour px) { return domina (px, 2); }), 0);
        }

        f.strip.mouseUp (evento (f.strip, para, de, {}));
        f.p().moverPedal (c.soltura, c.pedal);
    }
}

TEST (CadeiaStrip, ArrastoComecaEmCincoPixels)
{
    Faixa f ({ "Ganho", "Inversor" });
    ASSERT_TRUE (f.instalados);
    f.pedais ({ "ganho", "inversor" });

    // Pressed on box 1 (x 256 to 384); box 0's centre is at x 180.
    struct Caso { float dx, dy; bool arrasta; };
    // The distance is rounded as a whole: 3.4 by 3.4 is 4.8 px, a drag.
    const Caso casos[] { { 4, 0, false }, { 3, 3, false }, { 5, 0, true }, { 3, 4, true }, { -4, 0, false },
                         { 4.4f, 0, false }, { 3.4f, 3.4f, true }, { 2.4f, 4.4f, true } };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (juce::String (c.dx) + ", " + juce::String (c.dy));
        f.abertos.clear();
        const auto antes = f.ordem();
        auto* vaga = f.p().cadeia[1].get();

        const juce::Point<float> de (280.0f, 35.0f);
        arrastar (f.strip, de, { de + juce::Point<float> (c.dx, c.dy) });

        if (c.arrasta)
        {
            // Dropped left of box 1's centre, past box 0's: the pedal went first.
            EXPECT_EQ (f.p().cadeia[0].get(), vaga);
            EXPECT_TRUE (f.abertos.empty());
            f.p().moverPedal (0, 1);
        }
        else
        {
            EXPECT_EQ (f.ordem(), antes);
            EXPECT_EQ (f.abertos, std::vector<Slot*> { vaga });
        }
    }
}

TEST (CadeiaStrip, CliqueAbreOPedalECantoDoLedOLiga)
{
    Faixa f ({ "Ganho", "Inversor", "Mono", "Atraso64" });
    ASSERT_TRUE (f.instalados);
    f.pedais ({ "ganho", "inversor", "mono", "atraso-64" });

    // Box 1 is (256, 9, 128, 44): its LED corner is (362, 10, 21, 21).
    struct Caso { float x, y; bool led; };
    const Caso casos[] {
        { 362, 10, true }, { 382.9f, 30.9f, true }, { 370, 20, true },
        { 361.9f, 20, false }, { 370, 31, false }, { 370, 9.9f, false }, { 300, 40, false },
    };

    auto* vaga = f.p().cadeia[1].get();

    for (const auto& c : casos)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        f.abertos.clear();
        f.mudancas = 0;
        const bool antes = vaga->ligado.load();

        f.strip.mouseDown (evento (f.strip, { c.x, c.y }, { c.x, c.y }));
        EXPECT_EQ (f.strip.pedalPressionado, c.led ? -1 : 1);
        f.strip.mouseUp (evento (f.strip, { c.x, c.y }, { c.x, c.y }, {}));

        EXPECT_EQ (vaga->ligado.load(), c.led ? ! antes : antes);
        EXPECT_EQ (f.mudancas, c.led ? 1 : 0);
        EXPECT_EQ (f.abertos, c.led ? std::vector<Slot*>() : std::vector<Slot*> { vaga });
    }

    // A click between the boxes does nothing.
    f.abertos.clear();
    clicar (f.strip, { 250, 30 });
    EXPECT_TRUE (f.abertos.empty());

    // The pressed pedal leaves the board before the release: nothing opens, and
    // the next paint lays the strip out for the chain that is left.
    f.strip.mouseDown (evento (f.strip, { 540, 40 }, { 540, 40 }));
    ASSERT_EQ (f.strip.pedalPressionado, 3);
    f.p().removerPedal (3);
    f.strip.mouseUp (evento (f.strip, { 540, 40 }, { 540, 40 }, {}));
    EXPECT_TRUE (f.abertos.empty());

    f.pintar();
    EXPECT_EQ (f.strip.caixas.size(), 3u);
}

TEST (CadeiaStrip, AmpLigaPeloLedEAbreNoCorpo)
{
    Faixa f ({ "AmpEsquerdo", "AmpDireito", "Ganho" });
    ASSERT_TRUE (f.instalados);
    auto& esquerdo = f.board.definirAmp (0, "amp-esquerdo");
    auto& direito = f.board.definirAmp (1, "amp-direito");
    f.pedais ({ "ganho" });

    // Halves (724, 9, 85, 44) and (815, 9, 85, 44); the right LED corner is (878, 10, 21, 21).
    clicar (f.strip, { 885, 15 });
    EXPECT_FALSE (direito.ligado.load());
    EXPECT_TRUE (esquerdo.ligado.load());
    EXPECT_EQ (f.mudancas, 1);
    EXPECT_TRUE (f.abertos.empty());

    // The body opens the amplifier on release over the same half only.
    clicar (f.strip, { 740, 40 });
    EXPECT_EQ (f.abertos, std::vector<Slot*> { &esquerdo });

    f.abertos.clear();
    arrastar (f.strip, { 740, 40 }, { { 850, 40 } });
    EXPECT_TRUE (f.abertos.empty());
    EXPECT_EQ (f.strip.ampPressionado, -1);
    EXPECT_EQ (f.ordem(), juce::StringArray ("ganho"));
    EXPECT_EQ (f.mudancas, 1);

    // Hover and the pointing hand.
    struct Caso { float x, y; int sob; };
    const Caso casos[] { { 740, 40, -2 }, { 850, 40, -3 }, { 150, 40, 0 }, { 50, 5, -1 }, { 812, 30, -1 } };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        f.strip.mouseMove (evento (f.strip, { c.x, c.y }, { c.x, c.y }, {}));
        EXPECT_EQ (f.strip.sobMouse, c.sob);
        EXPECT_EQ (f.strip.getMouseCursor(), juce::MouseCursor (c.sob != -1 ? juce::MouseCursor::PointingHandCursor
                                                                            : juce::MouseCursor::NormalCursor));
    }

    f.strip.mouseMove (evento (f.strip, { 740, 40 }, { 740, 40 }, {}));
    f.strip.mouseExit (evento (f.strip, { 1200, 40 }, { 1200, 40 }, {}));
    EXPECT_EQ (f.strip.sobMouse, -1);
}

TEST (CadeiaStrip, BotaoDireitoOuVagaVaziaAbremOMenuDoAmp)
{
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    Faixa f ({ "AmpEsquerdo", "AmpDireito" });
    ASSERT_TRUE (f.instalados);
    auto& esquerdo = f.board.definirAmp (0, "amp-esquerdo");
    f.strip.calcularCaixas();

    struct Caso { const char* nome; juce::Point<float> ponto; juce::ModifierKeys teclas; };
    const Caso casos[] {
        { "botão direito no corpo", { 820, 40 }, botaoDireito() },
        { "botão direito no canto do LED", { 890, 15 }, botaoDireito() },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        // The menu window exists as soon as the press returns. (Under a bare X
        // server it may close itself for want of focus once messages run.)
        clicar (f.strip, c.ponto, c.teclas);
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        AmbienteTeste::bombearMensagens (50);

        EXPECT_TRUE (esquerdo.ligado.load());
        EXPECT_TRUE (f.abertos.empty());
        EXPECT_EQ (f.mudancas, 0);
    }

    // An empty slot: any click shows the menu.
    f.p().definirAmp (0, {});
    f.strip.calcularCaixas();
    clicar (f.strip, { 820, 40 });
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    AmbienteTeste::bombearMensagens (50);
    EXPECT_EQ (f.p().amps[0], nullptr);
    EXPECT_TRUE (f.abertos.empty());
}
