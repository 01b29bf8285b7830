// The standalone program as a player starts it, on an X server of its own:
// a screenshot of the stage, and F11 / Escape driving the full screen.
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "stage/AjudaPalco.h"

// Runs the built program on a private virtual X server and judges it from outside, by screenshot
// pixels and by window geometry read with xdotool. The test first starts the server and learns its
// display number through a pipe, then starts the program with that display and a temporary home.
// Next it finds the program's widest window, whose id and bounds serve both the pixel checks and
// the key steps. The keys come last because they change the window that the screenshot coordinates
// rely on. Waiting is done by polling with a time limit, and the program's output goes to a file
// that failure messages quote.
extern char** environ;

namespace
{
    constexpr int larguraTela = 1920, alturaTela = 1080;

    /** A child process with its own environment; ended (TERM, then KILL) when
        it goes out of scope. */
    struct Processo
    {
        // Stays -1 while there is no child. encerrar() puts it back to -1, so the destructor does
        // nothing after an explicit call.
        pid_t pid = -1;

        // Builds the argument and environment arrays before fork(), so the child only has to set
        // up its descriptors and exec. True means that the fork worked, not that the program ran:
        // a failed execve shows up later as a child that has exited with 127.
        bool iniciar (const std::vector<std::string>& argumentos, const std::map<std::string, std::string>& ambiente,
                      const std::string& saida, int fdManter = -1)
        {
            std::vector<std::string> env;
            for (char** e = environ; *e != nullptr; ++e)
            {
                const std::string linha (*e);
                // Compares the whole name before the '=', so an inherited variable is dropped only
                // when ambiente has its own value for it. Otherwise the child would get the same
                // name twice.
                if (ambiente.count (linha.substr (0, linha.find ('='))) == 0)
                    env.push_back (linha);
            }
            for (const auto& [nome, valor] : ambiente)
                env.push_back (nome + "=" + valor);

            std::vector<char*> argv, envp;
            // execve takes pointers to non-const char, hence the cast. The pointers borrow the
            // strings of argumentos and env, so neither may change from here until the exec.
            for (auto& a : const_cast<std::vector<std::string>&> (argumentos)) argv.push_back (a.data());
            for (auto& e : env) envp.push_back (e.data());
            argv.push_back (nullptr);
            envp.push_back (nullptr);

            pid = fork();
            if (pid == 0)
            {
                // A process group of its own keeps signals sent to the test's group, such as
                // Ctrl+C in a terminal, from reaching the child directly.
                setpgid (0, 0);
                // Standard error joins standard output in the one file, so assertion messages and
                // crashes can be read from it later.
                if (auto* f = std::freopen (saida.c_str(), "w", stdout)) { (void) f; dup2 (fileno (stdout), 2); }
                // Descriptors opened by the test process must not leak into the child. The
                // exception is fdManter, through which Xvfb reports its display; the default of -1
                // matches none, so 3 to 1023 are all closed.
                for (int fd = 3; fd < 1024; ++fd)
                    if (fd != fdManter)
                        close (fd);
                execve (argv[0], argv.data(), envp.data());
                // Reached only if execve fails. _exit skips the exit handlers and stdio buffers
                // that the fork copied from the test process.
                _exit (127);
            }
            return pid > 0;
        }

        bool vivo()
        {
            // With WNOHANG, waitpid gives 0 while the child runs. Once it has ended the result is
            // its pid, and -1 on later calls, so the answer stays false.
            return pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0;
        }

        void encerrar()
        {
            if (pid <= 0)
                return;

            kill (pid, SIGTERM);
            // 50 rounds of 100 ms give the child about 5 seconds to end by itself before SIGKILL.
            // Any non-zero result ends the wait, including the error for a child that was already
            // collected.
            for (int i = 0; i < 50; ++i)
            {
                if (waitpid (pid, nullptr, WNOHANG) != 0) { pid = -1; return; }
                usleep (100 * 1000);
            }
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
            pid = -1;
        }

        ~Processo() { encerrar(); }
    };

    /** Runs a short command against the display; its output, or empty on failure. */
    juce::String rodar (const juce::String& display, juce::StringArray comando, int msMaximo = 10000)
    {
        // Each insert goes to the front, so the command is built backwards. With the default limit
        // it becomes "timeout 11 env DISPLAY=:5 xdotool ..." on display :5.
        comando.insert (0, "DISPLAY=" + display);
        comando.insert (0, "env");
        comando.insert (0, juce::String (msMaximo / 1000 + 1));
        comando.insert (0, "timeout");

        juce::ChildProcess processo;
        if (! processo.start (comando))
            return {};
        // Reading blocks until the command closes its output; the timeout prefix is what keeps a
        // hung tool from holding the test here.
        auto texto = processo.readAllProcessOutput();
        processo.waitForProcessToFinish (msMaximo + 2000);
        return processo.getExitCode() == 0 ? texto : juce::String();
    }

    juce::Rectangle<int> geometria (const juce::String& display, const juce::String& janela)
    {
        const auto linhas = juce::StringArray::fromLines (rodar (display, { "xdotool", "getwindowgeometry", "--shell", janela }));
        // A missing key reads as 0 from the map, so a failed command gives an empty rectangle,
        // which callers see as width 0.
        std::map<juce::String, int> v;
        for (const auto& l : linhas)
            if (l.contains ("="))
                v[l.upToFirstOccurrenceOf ("=", false, false)] = l.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        return { v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] };
    }

    bool esperar (std::function<bool()> condicao, int msMaximo)
    {
        // The limit is checked only between calls, so a slow condition can overrun it. Conditions
        // may store what they saw in captured variables, which then hold the values of the last
        // call.
        const auto fim = juce::Time::getMillisecondCounter() + (juce::uint32) msMaximo;
        while (! condicao())
        {
            if (juce::Time::getMillisecondCounter() > fim)
                return condicao();
            juce::Thread::sleep (100);
        }
        return true;
    }

    /** Mean colour of a region of the screenshot. */
    juce::Colour media (const juce::Image& img, juce::Rectangle<int> r)
    {
        double s[3] = {};
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x, ++n)
            {
                const auto c = img.getPixelAt (x, y);
                s[0] += c.getRed(); s[1] += c.getGreen(); s[2] += c.getBlue();
            }
        // An empty region would divide by zero; this way it gives black.
        n = juce::jmax (1, n);
        return juce::Colour ((juce::uint8) juce::roundToInt (s[0] / n), (juce::uint8) juce::roundToInt (s[1] / n),
                             (juce::uint8) juce::roundToInt (s[2] / n));
    }

    /** The pixels of a region that pass a test, and their bounds. */
    struct Contagem { int n = 0; juce::Rectangle<int> limites; };

    Contagem contar (const juce::Image& img, juce::Rectangle<int> r, std::function<bool (juce::Colour)> teste)
    {
        Contagem c;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (teste (img.getPixelAt (x, y)))
                {
                    ++c.n;
                    // The first match starts the bounds as a 1 by 1 rectangle, so right and bottom
                    // lie one past the last matching pixel.
                    c.limites = c.limites.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : c.limites.getUnion ({ x, y, 1, 1 });
                }
        return c;
    }

    void esperarCor (juce::Colour c, juce::Colour alvo, int tolerancia)
    {
        EXPECT_NEAR (c.getRed(), alvo.getRed(), tolerancia) << c.toDisplayString (false);
        EXPECT_NEAR (c.getGreen(), alvo.getGreen(), tolerancia) << c.toDisplayString (false);
        EXPECT_NEAR (c.getBlue(), alvo.getBlue(), tolerancia) << c.toDisplayString (false);
    }
}

TEST (StandaloneTela, CabecalhoNaCapturaETelaCheiaPorF11EEscape)
{
    for (const char* ferramenta : { "/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/import" })
        if (! juce::File (ferramenta).existsAsFile())
            GTEST_SKIP() << ferramenta << " is missing (scripts/dependencias.sh installs it)";

    const juce::File programa (CORVANA_STANDALONE_CONSTRUIDO);
    ASSERT_TRUE (programa.existsAsFile());

    const auto pasta = juce::File::createTempFile ("corvana-tela");
    ASSERT_TRUE (pasta.createDirectory());
    const auto casa = pasta.getChildFile ("casa");
    casa.getChildFile ("Music").createDirectory();
    casa.getChildFile ("AppData/Local").createDirectory();

    // An X server of its own: the suite's display is shared by tests running
    // side by side, and a screenshot of it would catch their windows.
    int canal[2];
    ASSERT_EQ (pipe (canal), 0);
    Processo xvfb;
    // With -displayfd the server picks a free display number itself and writes it to the pipe, so
    // parallel runs don't compete for a fixed one.
    ASSERT_TRUE (xvfb.iniciar ({ "/usr/bin/Xvfb", "-displayfd", std::to_string (canal[1]), "-screen", "0",
                                 std::to_string (larguraTela) + "x" + std::to_string (alturaTela) + "x24", "-nolisten", "tcp" },
                               {}, pasta.getChildFile ("xvfb.txt").getFullPathName().toStdString(), canal[1]));
    // With the test's copy of the write end closed, a server that dies early gives end of file at
    // once instead of a 10 second wait.
    close (canal[1]);

    std::string numero;
    pollfd pfd { canal[0], POLLIN, 0 };
    // The number may arrive in pieces; the newline marks it as complete. The 10 seconds apply to
    // each wait, not to the whole loop.
    while (numero.find ('\n') == std::string::npos && poll (&pfd, 1, 10000) > 0)
    {
        char buf[32];
        const auto n = read (canal[0], buf, sizeof (buf));
        if (n <= 0)
            break;
        numero.append (buf, (size_t) n);
    }
    close (canal[0]);
    ASSERT_NE (numero.find ('\n'), std::string::npos) << "Xvfb gave no display";
    const juce::String display = ":" + juce::String (numero).trim();

    Processo app;
    const auto saidaApp = pasta.getChildFile ("programa.txt");
    ASSERT_TRUE (app.iniciar ({ programa.getFullPathName().toStdString() },
                              { { "HOME", casa.getFullPathName().toStdString() },
                                { "LOCALAPPDATA", casa.getChildFile ("AppData/Local").getFullPathName().toStdString() },
                                { "XDG_CONFIG_HOME", casa.getChildFile (".config").getFullPathName().toStdString() },
                                { "CORVANA_VST3_SISTEMA", "" },
                                { "DISPLAY", display.toStdString() } },
                              saidaApp.getFullPathName().toStdString()));

    juce::String janela;
    ASSERT_TRUE (esperar ([&]
    {
        janela = rodar (display, { "xdotool", "search", "--onlyvisible", "--pid", juce::String (app.pid) }).trim()
                     .upToFirstOccurrenceOf ("\n", false, false);
        // Also stops when the program has died, so a crash at startup fails at once with its
        // output. The isNotEmpty() after the wait tells the two cases apart.
        return janela.isNotEmpty() || ! app.vivo();
    }, 30000) && janela.isNotEmpty()) << saidaApp.loadFileAsString();

    // Wait until the window is mapped at its size (slow on a loaded machine),
    // then let it settle and paint. The first visible window found may be one
    // the program replaces while it starts: the widest of its windows is taken.
    juce::Rectangle<int> janelaAntes;
    esperar ([&]
    {
        const auto ids = juce::StringArray::fromLines (rodar (display, { "xdotool", "search", "--onlyvisible", "--pid", juce::String (app.pid) }).trim());
        // Starts afresh on each poll, so a window that has since gone can't keep its place as the
        // widest.
        janelaAntes = {};

        for (const auto& id : ids)
        {
            const auto g = geometria (display, id.trim());

            if (id.trim().isNotEmpty() && g.getWidth() > janelaAntes.getWidth())
            {
                janela = id.trim();
                janelaAntes = g;
            }
        }

        return janelaAntes.getWidth() > 1280 || ! app.vivo();
    }, 20000);
    juce::Thread::sleep (1500);
    // Read again after settling: these bounds place every pixel check and are what leaving full
    // screen must restore.
    janelaAntes = geometria (display, janela);
    ASSERT_GT (janelaAntes.getWidth(), 1280) << saidaApp.loadFileAsString();

    const auto arquivo = pasta.getChildFile ("palco.png");
    // Capturing the root window makes image coordinates equal to screen coordinates.
    rodar (display, { "import", "-window", "root", arquivo.getFullPathName() });
    const auto captura = juce::ImageFileFormat::loadFrom (arquivo);
    ASSERT_TRUE (captura.isValid());

    const auto artefatos = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory().getChildFile ("artefatos");
    artefatos.createDirectory();
    arquivo.copyFileTo (artefatos.getChildFile ("palco-1280x800.png"));

    // The editor fills the window's content at its default size, at the
    // bottom, inside the window's border (the title bar and the framework's
    // muted-input notice are above it).
    const auto borda = (janelaAntes.getWidth() - 1280) / 2;
    // For example, a window at (100, 50) of 1282 x 860 has a border of 1 and its bottom at 910, so
    // the editor starts at (101, 109).
    const juce::Point<int> origem (janelaAntes.getX() + borda, janelaAntes.getBottom() - borda - 800);
    auto em = [&] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, w, h) + origem; };

    {
        SCOPED_TRACE ("header gradient, top and bottom");
        // The gradient runs 0xff302f2d to 0xff1a1918; the faint white lines of
        // the texture only brighten it, by a few steps.
        const auto topo = media (captura, em (140, 1, 36, 4));
        const auto base = media (captura, em (140, 46, 36, 5));
        // The lower sample ends above the foot of the gradient, so it is compared with a slightly
        // lighter grey than the end colour.
        for (const auto& [cor, inicio] : { std::pair { topo, juce::Colour (0xff302f2d) }, { base, juce::Colour (0xff1c1b1a) } })
        {
            EXPECT_GE (cor.getRed(), inicio.getRed() - 2) << cor.toDisplayString (false);
            EXPECT_LE (cor.getRed(), inicio.getRed() + 20) << cor.toDisplayString (false);
            EXPECT_GE (cor.getRed(), cor.getGreen()) << "warm grey";
            EXPECT_GE (cor.getGreen(), cor.getBlue()) << "warm grey";
            EXPECT_LE (cor.getRed() - cor.getBlue(), 8) << "grey, not coloured";
        }
        // The two reference reds are 48 and 28, a difference of 20; asking for 12 leaves 8 for the
        // texture.
        EXPECT_GE (topo.getRed() - base.getRed(), 12) << "lighter at the top";
    }
    {
        SCOPED_TRACE ("black line under the header");
        esperarCor (media (captura, em (140, 53, 36, 1)), juce::Colours::black, 6);
    }
    {
        SCOPED_TRACE ("board canvas below the strip: the dark bed and rails of the board");
        const auto quadro = media (captura, em (600, 400, 40, 40));
        EXPECT_LE (quadro.getBlue(), 0x30) << quadro.toDisplayString (false);
        EXPECT_LE (std::abs (quadro.getRed() - quadro.getBlue()), 6) << "grey, not coloured";
    }
    {
        SCOPED_TRACE ("title: light text from x 44, ending before the version");
        const auto claro = [] (juce::Colour c) { return c.getRed() > 170 && c.getGreen() > 160 && c.getBlue() > 140; };
        // The area runs past the limit of 180 checked below, so light ink beyond the title would
        // be noticed.
        const auto titulo = contar (captura, em (0, 0, 200, 54), claro);
        EXPECT_GT (titulo.n, 150);
        EXPECT_GE (titulo.limites.getX() - origem.x, 44);
        EXPECT_LE (titulo.limites.getX() - origem.x, 50);
        EXPECT_LT (titulo.limites.getRight() - origem.x, 180);
        EXPECT_GE (titulo.limites.getY() - origem.y, 8);
        EXPECT_LE (titulo.limites.getBottom() - origem.y, 46);
    }
    {
        SCOPED_TRACE ("amber lead word left of the title");
        const auto ambar = [] (juce::Colour c) { return c.getRed() > 140 && c.getRed() - c.getBlue() > 70 && c.getGreen() > c.getBlue(); };
        EXPECT_GE (contar (captura, em (16, 10, 28, 34), ambar).n, 4);
        EXPECT_GE (contar (captura, em (1116, 6, 42, 42), ambar).n, 20) << "the output knob's value arc";
    }

    // F11 covers the screen; F11 restores; F11 then Escape restores too.
    const juce::Rectangle<int> telaToda (0, 0, larguraTela, alturaTela);
    // xdotool sends keys to the focused window, so without this the steps below might not reach
    // the program.
    rodar (display, { "xdotool", "windowfocus", janela });

    struct Passo { const char* tecla; bool telaCheia; };
    // Each step starts from the state the one before left, so the order matters.
    for (const auto passo : { Passo { "F11", true }, Passo { "F11", false }, Passo { "F11", true }, Passo { "Escape", false } })
    {
        SCOPED_TRACE (passo.tecla);
        rodar (display, { "xdotool", "key", passo.tecla });
        const auto alvo = passo.telaCheia ? telaToda : janelaAntes;
        juce::Rectangle<int> agora;
        EXPECT_TRUE (esperar ([&] { agora = geometria (display, janela); return agora == alvo; }, 15000))
            << agora.toString() << " wanted " << alvo.toString();
        // Past the second delayed refit, the bounds must still hold.
        juce::Thread::sleep (500);
        EXPECT_EQ (geometria (display, janela), alvo);
    }

    // The program ends before its display goes away, and its output is complete before it is
    // searched. On an early return the destructors keep the same order.
    app.encerrar();
    xvfb.encerrar();
    EXPECT_FALSE (saidaApp.loadFileAsString().contains ("JUCE Assertion failure")) << saidaApp.loadFileAsString();
    // A failed ASSERT returns before this, leaving the logs and the screenshot in place.
    pasta.deleteRecursively();
}
