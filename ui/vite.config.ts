import { defineConfig, type Plugin } from 'vite'
import vue from '@vitejs/plugin-vue'

// During development the API is either a running qorv-server (QORV_API=http://127.0.0.1:PORT)
// or the small mock under mock/, which answers in the server's reply shapes.
// Neither takes part in the production build.
async function mockApi(): Promise<Plugin> {
  const { handle } = await import('./mock/api.ts')
  return {
    name: 'qorv-mock-api',
    apply: 'serve',
    configureServer(server) {
      server.middlewares.use('/api/', (req, res) => {
        let body = ''
        req.on('data', (chunk: Buffer) => { body += chunk.toString('utf8') })
        req.on('end', () => {
          const url = (req as { originalUrl?: string }).originalUrl ?? req.url ?? ''
          const { status, json } = handle(url, body)
          res.statusCode = status
          res.setHeader('Content-Type', 'application/json; charset=utf-8')
          res.end(json)
        })
      })
    },
  }
}

export default defineConfig(async ({ command }) => {
  const target = process.env.QORV_API
  const serving = command === 'serve'
  return {
    plugins: [vue(), ...(serving && !target ? [await mockApi()] : [])],
    server: target ? { proxy: { '/api': target } } : {},
    build: {
      outDir: 'dist',
      assetsDir: 'assets',
      emptyOutDir: true,
      // One script and one style sheet per view, none inlined: the program serves them by name.
      assetsInlineLimit: 0,
      cssCodeSplit: true,
      modulePreload: { polyfill: false },
      target: 'es2020',
    },
  }
})
