import { createApp } from 'vue'
import App from './App.vue'
import './style.css'
import { watchServer } from './api/status'

createApp(App).mount('#app')
watchServer()
